// Feeds arbitrary bytes to the Properties.txt reader as a file, then reads
// every listed row again and encodes it with parameter inputs taken from the
// input's last bytes. Any input must give a catalogue (or the open message)
// and an encoding, never a crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "attributes/attribute_encoding.h"
#include "catalogue/property_catalogue.h"

namespace {

// One scratch file per process, removed when the process ends.
class ScratchFile {
public:
    ScratchFile() {
        char szPath[] = "/tmp/fuzz_properties_XXXXXX";
        const int nFd = mkstemp(szPath);
        if (nFd < 0) std::abort();
        close(nFd);
        m_strPath = szPath;
    }
    ~ScratchFile() { std::remove(m_strPath.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return m_strPath; }

    void Write(std::string_view bytes) const {
        std::FILE* pFile = std::fopen(m_strPath.c_str(), "wb");
        if (!pFile) std::abort();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), pFile) != bytes.size()) std::abort();
        std::fclose(pFile);
    }

private:
    std::string m_strPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    using namespace relicsmith;
    static const ScratchFile scratch;
    FuzzedDataProvider provider(pData, nSize);

    // Integers come from the input's end, so the seed files stay files.
    AttributeInputs inputs;
    for (std::string& strParam : inputs.strParams) strParam = std::to_string(provider.ConsumeIntegral<int32_t>());
    inputs.skill.nIndex = provider.ConsumeIntegralInRange<int32_t>(-1, kSkillCount);
    inputs.skillTab.nIndex = provider.ConsumeIntegralInRange<int32_t>(-1, kSkillTabCount);
    inputs.timeOfDay.nIndex = provider.ConsumeIntegralInRange<int32_t>(-1, kTimeOfDayCount);
    inputs.skill.strText = "skill";
    const std::string strFile = provider.ConsumeRemainingBytesAsString();

    (void)ParsePropertyLine(strFile);
    scratch.Write(strFile);
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(scratch.Path());
    // Every listed row must read back as the row listed at its index.
    for (int32_t nRow = 0; nRow < catalogue.Count() && nRow < 64; ++nRow) {
        const auto def = catalogue.ReadPropertyRow(nRow);
        if (!def || def->nParams > 4) std::abort();
        const PropertyListing listing = catalogue.Listing(nRow);
        if (def->szName != listing.szName || def->szCode != listing.szCode) std::abort();
        const AttributeEncoding encoding = EncodeAttribute(*def, inputs);
        if (!encoding.Ok()) std::abort();
    }
    (void)catalogue.ReadPropertyRow(catalogue.Count());
    return 0;
}
