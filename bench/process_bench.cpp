// relicsmith-cli as a whole process against the least a C++ program must do
// for the same result (trivial_process): every run a fresh process, the
// command and its floor alternating in the same run, medians compared.
// Goals:
//   create of the README's ring  <= 1.3 x writing 1 KB the same durable way
//                                   (temporary file, flush, rename, folder flush)
//   inspect of that ring         <= 1.3 x reading 1 KB and printing 60 lines
//   --version                    <= 1.2 x printing one line
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process_runner.h"

namespace {

using namespace relicsmith::bench;

constexpr int kDefaultRuns = 60;

// The README's example ring.
constexpr const char* kRingJson = R"({
  "type": "rin",
  "quality": 6,
  "rarePrefix": 0,
  "rareSuffix": 155,
  "addName": true,
  "name": "Ada",
  "attributes": ["111000000" ]
}
)";

struct Kind {
    const char* szLabel;
    std::vector<std::string> args;
    std::vector<double> wall;
    std::vector<double> cpu;
};

struct Pair {
    const char* szLabel;
    size_t nFloor;
    size_t nCommand;
    double dGoal;
};

void PrintUsage(const char* szProgram) {
    std::fprintf(stderr,
                 "Usage: %s [--runs N]\n"
                 "  --runs N  measured starts of each program (default %d)\n",
                 szProgram, kDefaultRuns);
}

}  // namespace

int main(int argc, char** argv) {
    int nRuns = kDefaultRuns;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--runs" && i + 1 < argc) {
            nRuns = std::atoi(argv[++i]);
            if (nRuns < 1 || nRuns > 100000) {
                std::fprintf(stderr, "--runs takes a number from 1 to 100000\n");
                return 2;
            }
        } else {
            PrintUsage(argv[0]);
            return 2;
        }
    }

    const fs::path bin = ProgramFolder();
    const std::string strCli = (bin / "relicsmith-cli").string();
    const std::string strFloor = (bin / "trivial_process").string();
    const ScratchFolder scratch("relicsmith-process");
    if (!scratch.Ok() || !WriteTextFile(scratch.Path() / "ring.json", kRingJson) ||
        !WriteTextFile(scratch.Path() / "kilobyte.bin", std::string(1024, 'k'))) {
        std::fprintf(stderr, "cannot prepare a scratch folder\n");
        return 1;
    }

    std::vector<Kind> kinds = {
        {"floor: write 1 KB durably", {strFloor, "write", "floor.vli"}, {}, {}},
        {"create ring.json", {strCli, "create", "ring.json", "--out", "ring.vli", "--seed", "42"}, {}, {}},
        {"floor: read 1 KB, print 60 lines", {strFloor, "read", "kilobyte.bin"}, {}, {}},
        {"inspect ring.vli", {strCli, "inspect", "ring.vli"}, {}, {}},
        {"floor: print one line", {strFloor, "print"}, {}, {}},
        {"--version", {strCli, "--version"}, {}, {}},
    };
    const Pair pairs[] = {
        {"create", 0, 1, 1.3},
        {"inspect", 2, 3, 1.3},
        {"--version", 4, 5, 1.2},
    };

    // One start of each first, not counted: it fills the page cache. Then
    // each pair in alternating order, so that a drift of the machine's load
    // weighs on both alike.
    for (int nRun = -1; nRun < nRuns; ++nRun) {
        for (const Pair& pair : pairs) {
            const size_t order[2] = {nRun % 2 == 0 ? pair.nCommand : pair.nFloor,
                                     nRun % 2 == 0 ? pair.nFloor : pair.nCommand};
            for (size_t nKind : order) {
                Kind& kind = kinds[nKind];
                const std::optional<ProcessRun> run = RunProcess(kind.args, scratch.Path());
                if (!run || run->nExitStatus != 0) {
                    std::fprintf(stderr, "%s: the process failed (status %d)\n", kind.szLabel,
                                 run ? run->nExitStatus : -1);
                    return 1;
                }
                if (nRun >= 0) {
                    kind.wall.push_back(run->dWallMs);
                    kind.cpu.push_back(run->dCpuMs);
                }
            }
        }
    }

    std::printf("Whole processes, %d runs each, alternating with their floor\n", nRuns);
    std::printf("%-34s %9s %9s\n", "", "wall ms", "CPU ms");
    for (const Kind& kind : kinds) {
        std::printf("%-34s %9.2f %9.2f\n", kind.szLabel, Median(kind.wall), Median(kind.cpu));
    }
    for (const Pair& pair : pairs) {
        const double dRatio = Median(kinds[pair.nCommand].wall) / Median(kinds[pair.nFloor].wall);
        const double dCpuRatio = Median(kinds[pair.nCommand].cpu) / Median(kinds[pair.nFloor].cpu);
        std::printf("%-10s %5.2f x its floor (goal: at most %.1f) %s; CPU %5.2f x\n", pair.szLabel, dRatio,
                    pair.dGoal, dRatio <= pair.dGoal ? "met" : "NOT MET", dCpuRatio);
    }
    return 0;
}
