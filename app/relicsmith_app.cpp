/*
 * Builds the item form with the given prompts, hands it any seed source, and runs it modally, with
 * m_pMainWnd pointing at it only while it runs.
 */
#include "relicsmith_app.h"

#include "list_drop_style.h"
#include "prompts.h"
#include "relicsmith_dlg.h"

namespace relicsmith {

CRelicsmithApp::CRelicsmithApp(Prompts& prompts, std::function<uint32_t()> seedSource)
    : m_prompts(prompts), m_seedSource(std::move(seedSource)) {}

CRelicsmithApp::CRelicsmithApp() : CRelicsmithApp(DefaultPrompts()) {}

bool CRelicsmithApp::InitInstance() {
    InstallListDropStyle();
    CRelicsmithDlg dlg(m_prompts);
    // An empty source leaves the form's own seed source in place.
    if (m_seedSource) dlg.SetSeedSource(m_seedSource);
    m_pMainWnd = &dlg;
    dlg.exec();
    // The form lives on this stack frame, so the pointer is cleared before it goes.
    m_pMainWnd = nullptr;
    return false;
}

}  // namespace relicsmith
