#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace relicsmith::testing_support {

/// A fresh, empty folder of its own under the system's temporary folder,
/// removed with everything in it when the object goes away. Every test makes
/// its own, so tests run side by side never share a file.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "relicsmith") {
        std::random_device device;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        // create_directory() is false when the name is taken: draw another.
        for (int nTry = 0; nTry < 100; ++nTry) {
            const std::filesystem::path candidate = base / (std::string(prefix) + "-" + std::to_string(device()));
            if (std::filesystem::create_directory(candidate)) {
                m_path = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

    /// Writes `text` as it stands (no line-end translation) to the file
    /// `name` in the folder, replacing it, and returns its path.
    std::filesystem::path WriteText(const std::filesystem::path& name, std::string_view text) const {
        const std::filesystem::path path = m_path / name;
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return path;
    }
    std::filesystem::path WriteBytes(const std::filesystem::path& name, const std::vector<uint8_t>& bytes) const {
        return WriteText(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

private:
    std::filesystem::path m_path;
};

}  // namespace relicsmith::testing_support
