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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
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
    int nLonger = 0;   // the longer item whole
    int nShorter = 0;  // the shorter item whole
    int nRefused = 0;
    int nTorn = 0;
};

// The child: saves the two items in turn until it is killed, so every kill
// interrupts a save that turns one item into the other.
[[noreturn]] void SaveForever(const fs::path& target, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    for (bool bFirst = false;; bFirst = !bFirst) WriteFileAtomically(target, bFirst ? first : second);
}

Counts KillSaves(const fs::path& target, const std::vector<uint8_t>& longer, const std::vector<uint8_t>& shorter,
                 int nKills, std::mt19937& rng) {
    Counts counts;
    // Kills land anywhere in the first saves: the delay spans two saves
    // as long as they take on this machine now.
    const auto start = std::chrono::steady_clock::now();
    constexpr int kTimedSaves = 6;
    for (int n = 0; n < kTimedSaves; ++n) WriteFileAtomically(target, n % 2 == 0 ? shorter : longer);
    const auto nSaveUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / kTimedSaves;
    std::uniform_int_distribution<int64_t> delayUs(0, std::max<int64_t>(1000, 2 * nSaveUs));
    for (int n = 0; n < nKills; ++n) {
        const pid_t pid = fork();
        if (pid == 0) SaveForever(target, longer, shorter);
        if (pid < 0) {
            std::perror("fork");
            std::exit(2);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        const std::vector<uint8_t> bytes = Slurp(target);
        if (bytes == longer || bytes == shorter) {
            (bytes == longer ? counts.nLonger : counts.nShorter)++;
        } else if (ReadItemFile(bytes, std::span<const PropertyDef>{}).Ok()) {
            ++counts.nTorn;
        } else {
            ++counts.nRefused;
            if (std::getenv("RELICSMITH_KILL_TEST_SHOW")) {
                std::fprintf(stderr, "refused (%zu bytes):", bytes.size());
                for (const uint8_t byte : bytes) std::fprintf(stderr, " %02X", byte);
                std::fprintf(stderr, "\n");
            }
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
        std::printf("%-9s saves killed %d times: %d the longer item, %d the shorter item, %d refused by the reader, "
                    "%d torn (read as another item) [%.1f s]\n",
                    bInPlace ? "in place" : "replacing", nKills, counts.nLonger, counts.nShorter, counts.nRefused,
                    counts.nTorn, dSeconds);
        nTorn += counts.nTorn;
    }
    std::printf("torn files that read as another item: %d\n", nTorn);
    return nTorn == 0 ? 0 : 1;
}
