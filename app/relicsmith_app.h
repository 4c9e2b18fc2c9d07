#pragma once

#include <cstdint>
#include <functional>

namespace relicsmith {

class CRelicsmithDlg;
class Prompts;

/// The application: runs the item form until it is closed. It takes no
/// arguments and keeps no settings; QApplication must exist before it runs.
class CRelicsmithApp {
public:
    /// `prompts` answers every message box and file dialog; `seedSource`
    /// gives each save its seed (the clock when empty).
    explicit CRelicsmithApp(Prompts& prompts, std::function<uint32_t()> seedSource = {});
    CRelicsmithApp();

    /// Shows the item form and returns when it has been closed. Returns false:
    /// nothing runs after the form.
    bool InitInstance();

    /// The item form while it runs, null otherwise.
    CRelicsmithDlg* m_pMainWnd = nullptr;

private:
    Prompts& m_prompts;
    std::function<uint32_t()> m_seedSource;
};

}  // namespace relicsmith
