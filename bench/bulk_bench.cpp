// 10,000 items created and inspected with relicsmith-cli both ways, on a
// scratch folder: one process per item, and one batch (create --batch,
// inspect over all the files). Prints the time per item, and whether the
// processor time per item grows from the first thousand to the last (the
// elapsed time of a flush swings with the disk's other work). Goals:
//   batch create   <= 1.2 x the floor: 10,000 files of 1 KB, each written
//                     to a temporary file, flushed and renamed, the folder
//                     flushed once at the end (what the batch must do)
//   batch inspect  <= 0.5 ms of processor time per item
// It also checks that every file of the batch has the bytes of the single
// create with the derived seed.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "description/item_batch.h"
#include "process_runner.h"

namespace {

using namespace relicsmith::bench;

// The --items flag replaces this with a count from 2000 to 1000000. At 2000 or more, RunPerItem
// yields at least two groups of a thousand, so PrintGrowth compares two different groups.
constexpr int kDefaultItems = 10000;
// The batch creates get this seed. Each single create gets BatchItemSeed(kBatchSeed, line) for its
// line, so the two ways can be compared byte for byte.
constexpr uint32_t kBatchSeed = 4242;
// Batch create's wall time divided by FloorMs for the same count of files.
constexpr double kCreateGoal = 1.2;
// Batch inspect's processor time divided by the item count.
constexpr double kInspectGoalMs = 0.5;
/// Cost per item of the last thousand against the first: "does not grow".
constexpr double kGrowthLimit = 1.25;

// Items as modders make them: every line a little different.
std::string Description(int nItem) {
    // Item n takes type n % 5, and its three attributes take codes (n + 0..2) % 5, so they are
    // three distinct codes. Item 4, for example, gets "gsv" with res-fire, str and dex.
    static const char* const kTypes[] = {"rin", "amu", "jew", "hax", "gsv"};
    static const char* const kCodes[] = {"str", "dex", "hp", "mana", "res-fire"};
    // Every third item gets quality 6 and the rest 4. The prefix cycles over 40 values and the
    // suffix over 150, so neighbouring lines differ.
    std::string strJson = std::string("{\"type\": \"") + kTypes[nItem % 5] + "\", \"quality\": " +
                          std::to_string(nItem % 3 == 0 ? 6 : 4) + ", \"magicPrefix\": " + std::to_string(nItem % 40) +
                          ", \"rareSuffix\": " + std::to_string(nItem % 150) + ", \"addName\": true, \"name\": \"Item " +
                          std::to_string(nItem) + "\", ";
    // A weapon carries its durability, as the game reads it.
    if (nItem % 5 == 3) strJson += "\"durabilityEnabled\": true, \"maxDurability\": 40, \"durability\": 40, ";
    strJson += "\"attributes\": [";
    // Parameter i is (n * 7 + i) % 60. Item 10, for example, gets 10, 11 and 12.
    for (int i = 0; i < 3; ++i) {
        strJson += std::string(i ? ", " : "") + "{\"code\": \"" + kCodes[(nItem + i) % 5] + "\", \"params\": [" +
                   std::to_string((nItem * 7 + i) % 60) + "]}";
    }
    // A single line of JSON with no newline, so it can also go into the .jsonl batch file.
    return strJson + "]}";
}

// Reads the whole file as raw bytes for the equality check. A file that cannot be opened gives an
// empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string LineName(int nLine, int nItems) {
    const std::string strLine = std::to_string(nLine);
    return std::string(std::to_string(nItems).size() - strLine.size(), '0') + strLine + ".vli";
}

/// The floor in this process: each file written to a temporary file,
/// flushed, renamed; the folder flushed once. Milliseconds.
double FloorMs(const fs::path& folder, int nItems) {
    // A 1 KB pattern of the form i * 13 mod 256, the size the goal assumes for each file.
    std::array<unsigned char, 1024> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 13);
    const int64_t nStart = MonotonicNs();
    for (int i = 0; i < nItems; ++i) {
        const fs::path target = folder / LineName(i + 1, nItems);
        const fs::path temp = folder / (".floor-" + std::to_string(i) + ".tmp");
        // O_EXCL makes a leftover temporary file an error. Every failure returns -1, which main
        // rejects through its dFloorMs <= 0 test.
        const int nFile = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (nFile < 0) return -1;
        const bool bOk = ::write(nFile, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(nFile) == 0;
        // The rename runs only after the write, fsync and close have all succeeded, and it
        // replaces any earlier target of that name.
        if (::close(nFile) != 0 || !bOk || std::rename(temp.c_str(), target.c_str()) != 0) return -1;
    }
    // One folder flush at the end covers all the renames. Its result is not checked.
    const int nFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder < 0) return -1;
    ::fsync(nFolder);
    ::close(nFolder);
    // Nanoseconds to milliseconds.
    return static_cast<double>(MonotonicNs() - nStart) / 1e6;
}

/// One process per item: processor time per item of each thousand.
struct PerProcess {
    // The mean processor time per item of each run of a thousand. The last group may be shorter:
    // 2500 items give groups of 1000, 1000 and 500.
    std::vector<double> cpuPerThousand;
    double dWallMs = 0;
    double dCpuMs = 0;
    bool bOk = true;
};

template <typename ArgsOf>
PerProcess RunPerItem(int nItems, const fs::path& workDir, ArgsOf argsOf) {
    PerProcess result;
    double dGroup = 0;
    int nInGroup = 0;
    for (int i = 0; i < nItems; ++i) {
        const std::optional<ProcessRun> run = RunProcess(argsOf(i + 1), workDir);
        // Stops at the first process that cannot run or exits nonzero. The totals gathered so far
        // are returned with bOk false.
        if (!run || run->nExitStatus != 0) {
            result.bOk = false;
            return result;
        }
        result.dWallMs += run->dWallMs;
        result.dCpuMs += run->dCpuMs;
        dGroup += run->dCpuMs;
        // Closes a group at each thousandth run and at the last item, then resets the sum for the
        // next group.
        if (++nInGroup == 1000 || i == nItems - 1) {
            result.cpuPerThousand.push_back(dGroup / nInGroup);
            dGroup = 0;
            nInGroup = 0;
        }
    }
    return result;
}

void PrintGrowth(const char* szLabel, double dFirst, double dLast) {
    // Last against first: 1.0 means no growth, and up to kGrowthLimit is reported as met.
    const double dRatio = dLast / dFirst;
    std::printf("  %-44s first thousand %.3f ms CPU/item, last %.3f: %.2f x (goal: no growth, at most %.2f) %s\n",
                szLabel, dFirst, dLast, dRatio, kGrowthLimit, dRatio <= kGrowthLimit ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    int nItems = kDefaultItems;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--items" && i + 1 < argc) {
            nItems = std::atoi(argv[++i]);
            if (nItems < 2000 || nItems > 1000000) {
                std::fprintf(stderr, "--items takes a number from 2000 to 1000000\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "Usage: %s [--items N]   (default %d)\n", argv[0], kDefaultItems);
            return 2;
        }
    }
    const std::string strCli = (ProgramFolder() / "relicsmith-cli").string();
    const ScratchFolder scratch("relicsmith-bulk");
    if (!scratch.Ok()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    const fs::path& work = scratch.Path();
    std::string strBatch;
    std::string strFirstThousand;
    std::error_code error;
    // The four output folders. A failure here is ignored and shows up later as a failed write or
    // run.
    for (const char* szFolder : {"single", "batch", "small", "floor"}) fs::create_directories(work / szFolder, error);
    // Each description goes to single/<i>.json for the per-item runs. The same lines also build
    // items.jsonl (all of them) and first.jsonl (the first thousand).
    for (int i = 1; i <= nItems; ++i) {
        const std::string strJson = Description(i);
        strBatch += strJson + "\n";
        if (i <= 1000) strFirstThousand += strJson + "\n";
        if (!WriteTextFile(work / "single" / (std::to_string(i) + ".json"), strJson)) return 1;
    }
    if (!WriteTextFile(work / "items.jsonl", strBatch) || !WriteTextFile(work / "first.jsonl", strFirstThousand)) {
        return 1;
    }
    std::printf("%d items on %s\n", nItems, work.c_str());

    // Create.
    const double dFloorMs = FloorMs(work / "floor", nItems);
    // Both batches use the same seed and name template and differ only in input and output folder.
    const auto batchOf = [&](const char* szItems, const char* szOut) {
        return RunProcess({strCli, "create", "--batch", szItems, "--out-dir", szOut, "--seed", std::to_string(kBatchSeed),
                           "--name-template", "{line}.vli"},
                          work);
    };
    // The 1,000-line batch gives the per-item processor cost at small size, which PrintGrowth sets
    // against the whole batch.
    const std::optional<ProcessRun> smallBatch = batchOf("first.jsonl", "small");
    const std::optional<ProcessRun> batch = batchOf("items.jsonl", "batch");
    // A floor of -1 (any failed file step) is caught here along with a failed or nonzero-exit
    // batch.
    if (dFloorMs <= 0 || !smallBatch || smallBatch->nExitStatus != 0 || !batch || batch->nExitStatus != 0) {
        std::fprintf(stderr, "the floor or a batch failed\n");
        return 1;
    }
    // Each single create gets the seed the batch derives for that line, so its output can equal
    // the batch file of that line.
    const PerProcess singles = RunPerItem(nItems, work, [&](int nLine) {
        const std::string strLine = std::to_string(nLine);
        return std::vector<std::string>{strCli, "create", "single/" + strLine + ".json", "--out",
                                        "single/" + strLine + ".vli", "--seed",
                                        std::to_string(relicsmith::BatchItemSeed(kBatchSeed, static_cast<uint64_t>(nLine)))};
    });
    if (!singles.bOk) {
        std::fprintf(stderr, "a single create failed\n");
        return 1;
    }
    // Counts the lines whose batch file and single file have the same bytes.
    int nEqual = 0;
    for (int i = 1; i <= nItems; ++i) {
        nEqual += Slurp(work / "batch" / LineName(i, nItems)) == Slurp(work / "single" / (std::to_string(i) + ".vli")) ? 1 : 0;
    }

    // Inspect.
    std::vector<std::string> inspectArgs{strCli, "inspect", "--json"};
    // Copied before the batch files are appended, so smallArgs holds only the command and the
    // thousand small files.
    std::vector<std::string> smallArgs = inspectArgs;
    for (int i = 1; i <= nItems; ++i) inspectArgs.push_back("batch/" + LineName(i, nItems));
    for (int i = 1; i <= 1000; ++i) smallArgs.push_back("small/" + LineName(i, 1000));
    const std::optional<ProcessRun> smallInspect = RunProcess(smallArgs, work);
    // Every batch file is inspected in one process; its processor time per item is checked against
    // kInspectGoalMs.
    const std::optional<ProcessRun> inspect = RunProcess(inspectArgs, work);
    if (!smallInspect || smallInspect->nExitStatus != 0 || !inspect || inspect->nExitStatus != 0) {
        std::fprintf(stderr, "a batch inspect failed\n");
        return 1;
    }
    // The single inspects read the batch files, so both inspect ways see the same bytes.
    const PerProcess singleInspects = RunPerItem(nItems, work, [&](int nLine) {
        return std::vector<std::string>{strCli, "inspect", "--json", "batch/" + LineName(nLine, nItems)};
    });
    if (!singleInspects.bOk) {
        std::fprintf(stderr, "a single inspect failed\n");
        return 1;
    }

    const double dItems = nItems;
    std::printf("create, ms per item (wall)\n");
    std::printf("  floor: 1 KB written, flushed, renamed       %8.3f\n", dFloorMs / dItems);
    std::printf("  one batch                                   %8.3f   (CPU %.3f)\n", batch->dWallMs / dItems,
                batch->dCpuMs / dItems);
    std::printf("  one process per item                        %8.3f   (CPU %.3f)\n", singles.dWallMs / dItems,
                singles.dCpuMs / dItems);
    // Wall time against wall time, since the floor is timed by elapsed time alone.
    const double dCreateRatio = batch->dWallMs / dFloorMs;
    std::printf("  batch create %.2f x the floor (goal: at most %.1f) %s; one process per item %.1f x the batch\n",
                dCreateRatio, kCreateGoal, dCreateRatio <= kCreateGoal ? "met" : "NOT MET",
                singles.dWallMs / batch->dWallMs);
    std::printf("  %d of %d batch files equal the single create with the derived seed\n", nEqual, nItems);
    // Processor time per item of the 1,000-line batch against the whole batch.
    PrintGrowth("batch (1,000-line batch against the whole):", smallBatch->dCpuMs / 1000.0, batch->dCpuMs / dItems);
    // First and last groups of the per-item runs. With 2000 or more items these are distinct
    // groups.
    PrintGrowth("one process per item:", singles.cpuPerThousand.front(), singles.cpuPerThousand.back());

    std::printf("inspect --json, ms per item\n");
    std::printf("  one batch                                   %8.3f wall, %.3f CPU\n", inspect->dWallMs / dItems,
                inspect->dCpuMs / dItems);
    std::printf("  one process per item                        %8.3f wall, %.3f CPU\n", singleInspects.dWallMs / dItems,
                singleInspects.dCpuMs / dItems);
    const double dInspectCpu = inspect->dCpuMs / dItems;
    std::printf("  batch inspect %.3f ms CPU per item (goal: at most %.1f) %s; one process per item %.1f x the batch\n",
                dInspectCpu, kInspectGoalMs, dInspectCpu <= kInspectGoalMs ? "met" : "NOT MET",
                singleInspects.dWallMs / inspect->dWallMs);
    PrintGrowth("batch (1,000 files against the whole):", smallInspect->dCpuMs / 1000.0, dInspectCpu);
    PrintGrowth("one process per item:", singleInspects.cpuPerThousand.front(), singleInspects.cpuPerThousand.back());
    // The exit status reflects only the byte equality. An unmet time goal is printed as NOT MET
    // but still returns 0.
    return nEqual == nItems ? 0 : 1;
}
