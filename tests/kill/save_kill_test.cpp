// Saves killed at random moments. A child saves two different items over
// one file again and again; the parent kills it after a random delay and
// looks at the file: it must hold the old item, the new item, or bytes that
// the reader refuses, never a third item that reads. Run for a file that is
// replaced through a temporary file and for one written in place (it has a
// second hard link). Prints the counts per kind of save; fails when a file
// read as another item.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/property_catalogue.h"
#include "encoding/item_reader.h"
#include "encoding/item_record.h"
#include "encoding/runtime_random.h"
#include "io/atomic_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace relicsmith;

std::vector<uint8_t> PackedRing(const std::string& strName) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    inputs.form.m_bAddName = strName.empty() ? 0 : 1;
    inputs.form.m_strName = strName;
    RuntimeRandom rng;
    const PackResult packed = PackItemRecord(inputs, 7, rng);
    return {packed.byRecord.begin(), packed.byRecord.begin() + packed.ByteCount()};
}

std::vector<uint8_t> Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Counts {
    int nOld = 0;
    int nNew = 0;
    int nRefused = 0;
    int nTorn = 0;
};

// The child: saves the two items in turn until it is killed.
[[noreturn]] void SaveForever(const fs::path& target, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    for (bool bFirst = false;; bFirst = !bFirst) WriteFileAtomically(target, bFirst ? first : second);
}

Counts KillSaves(const fs::path& target, const std::vector<uint8_t>& longer, const std::vector<uint8_t>& shorter,
                 int nKills, std::mt19937& rng) {
    Counts counts;
    std::uniform_int_distribution<int> delayUs(0, 3000);
    for (int n = 0; n < nKills; ++n) {
        const pid_t pid = fork();
        if (pid == 0) SaveForever(target, longer, shorter);
        if (pid < 0) {
            std::perror("fork");
            std::exit(2);
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        const std::vector<uint8_t> bytes = Slurp(target);
        if (bytes == longer || bytes == shorter) {
            (bytes == longer ? counts.nOld : counts.nNew)++;
        } else if (ReadItemFile(bytes, std::span<const PropertyDef>{}).Ok()) {
            ++counts.nTorn;
        } else {
            ++counts.nRefused;
        }
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    const int nKills = argc > 1 ? std::atoi(argv[1]) : 300;
    std::mt19937 rng(std::random_device{}());
    const std::vector<uint8_t> longer = PackedRing(std::string(49, 'L'));
    const std::vector<uint8_t> shorter = PackedRing("");
    const testing_support::TempFolder folder("relicsmith-kill");

    int nTorn = 0;
    for (const bool bInPlace : {false, true}) {
        const fs::path target = folder / (bInPlace ? "linked.vli" : "plain.vli");
        if (WriteFileAtomically(target, longer) != WriteStatus::Ok) return 2;
        if (bInPlace) fs::create_hard_link(target, folder / "second-name.vli");
        const auto start = std::chrono::steady_clock::now();
        const Counts counts = KillSaves(target, longer, shorter, nKills, rng);
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-10s saves killed %d times: %d old item, %d new item, %d refused by the reader, %d torn (read as another item) [%.1f s]\n",
                    bInPlace ? "in-place" : "replacing", nKills, counts.nOld, counts.nNew, counts.nRefused, counts.nTorn,
                    dSeconds);
        nTorn += counts.nTorn;
    }
    std::printf("torn files that read as another item: %d\n", nTorn);
    return nTorn == 0 ? 0 : 1;
}
