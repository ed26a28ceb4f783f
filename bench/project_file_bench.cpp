// Loading and saving a large project (32 devices, 15 550 message texts each, full ESPA tables),
// against pugixml's own parse and save of the same file: LoadProjectFile against parsing the file,
// SaveProjectFile against saving the parsed document to a file in the same folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

using namespace qx;

// Builds 32 devices, each with 200 rules, 50 groups, 150 pagers and 15 550 texts; text t goes to
// group t / 32 + 1 and detector t % 32 + 1, so text 15549 is group 486, detector 30.
ProjectState LargeProject() {
    ProjectState s;
    s.project.Prj_Name = "Gro\xDF" "projekt";
    for (int n = 1; n <= 32; ++n) {
        AddNewDevice(s);
        TDeviceData& d = *s.devices.back();
        d.cfg.deviceInfo.ShortH = "BOSC";
        d.cfg.deviceInfo.BlueUserArr[0] = {"service", "secret", false};
        d.cfg.deviceConf.cExtDevice = 1;
        d.cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(n);
        d.cfg.deviceConf.cVexoAnz = 32;
        d.cfg.msgConf.cAppSys2 = 0x02;
        d.cfg.msgConf.cTxtformat = 1;
        TCfgEspa& e = d.cfgEspa;
        // The counts are set with the comma operator, and the loops below fill exactly that many
        // entries.
        e.RegelAnz = 200, e.GruppeAnz = 50, e.PagerAnz = 150;
        for (int r = 0; r < e.RegelAnz; ++r) {
            e.RegelArr[r].Name = fmt::format("R{:03d} Regel", r);
            e.RegelArr[r].AlTyp = 0x11, e.RegelArr[r].GrpStart = "1", e.RegelArr[r].GrpEnde = "999";
            for (auto& t : e.RegelArr[r].Target) t = "P001 Pager";
        }
        for (int g = 0; g < e.GruppeAnz; ++g) {
            e.GruppeArr[g].Name = fmt::format("G{:02d} Gruppe", g);
            for (auto& m : e.GruppeArr[g].Member) m = "P002 Pager";
        }
        // Pager p gets number 1000 + p, so the numbers run from 1000 to 1149.
        for (int p = 0; p < e.PagerAnz; ++p) e.PagerArr[p] = {"Pager " + std::to_string(p), std::to_string(1000 + p)};
        // Reserving the full count spares the vector from regrowing while the texts are appended.
        d.FatTexte.reserve(15550);
        for (int t = 0; t < 15550; ++t) {
            const std::string g = std::to_string(t / 32 + 1), m = std::to_string(t % 32 + 1);
            d.FatTexte.push_back({g, m, "Melder " + m, "Geb\xE4ude A Etage " + g, "", "Defekt", "", "", "Aus", "", ""});
        }
    }
    return s;
}

// The project, its file and a folder for the files the benchmarks write.
struct Fixture {
    // Members initialise in declaration order, and state is built by its initializer before the
    // constructor body runs, so the file written there holds it.
    std::filesystem::path dir;
    std::string file;
    ProjectState state = LargeProject();
    Fixture() {
        // The process id in the folder name keeps benchmark runs that overlap from sharing files.
        dir = std::filesystem::temp_directory_path() / ("qx_project_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "large.qpf").string();
        // The file is written once; every load and parse iteration reads this same file.
        SaveProjectFile(state, file, ProjectWriterInfo{});
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Out(const char* name) const { return (dir / name).string(); }
};

// The function-local static is built on first call and shared by all benchmarks; it is destroyed
// at exit, which removes the folder.
Fixture& Data() {
    static Fixture f;
    return f;
}

// Every benchmark reports the input file's size per iteration, so loading and saving rates are in
// the same unit.
void SetBytes(benchmark::State& st) {
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) *
                         static_cast<std::int64_t>(std::filesystem::file_size(Data().file)));
}

void BM_ProjectLoad(benchmark::State& st) {
    for (auto _ : st) {
        ProjectState s;
        // A fresh state each iteration, so no load builds on an earlier one.
        if (LoadProjectFile(s, Data().file, {}).status != LoadStatus::Ok) st.SkipWithError("load failed");
        benchmark::DoNotOptimize(s.devices.size());
    }
    SetBytes(st);
}

void BM_PugixmlParse(benchmark::State& st) {
    for (auto _ : st) {
        pugi::xml_document doc;
        if (!doc.load_file(Data().file.c_str())) st.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    SetBytes(st);
}

void BM_ProjectSave(benchmark::State& st) {
    // Each iteration overwrites the same output file in the fixture's folder.
    const std::string out = Data().Out("ours.qpf");
    for (auto _ : st)
        if (!SaveProjectFile(Data().state, out, ProjectWriterInfo{})) st.SkipWithError("save failed");
    SetBytes(st);
}

void BM_PugixmlSave(benchmark::State& st) {
    // The document is parsed once outside the loop, so only the save is timed, written with
    // two-space indent in Latin-1.
    pugi::xml_document doc;
    doc.load_file(Data().file.c_str());
    const std::string out = Data().Out("pugixml.qpf");
    for (auto _ : st)
        if (!doc.save_file(out.c_str(), "  ", pugi::format_indent, pugi::encoding_latin1))
            st.SkipWithError("save failed");
    SetBytes(st);
}

// MinTime 2.0 keeps iterating each benchmark for at least two seconds.
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the table and then each of ours against pugixml alone.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps one time per function: a plain run's time until its median row arrives, which replaces
    // it and shuts out later plain runs of that name; errored rows, zero-iteration rows and
    // aggregate rows other than the median are ignored.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Under --benchmark_repetitions the runs come first and then their mean, median, stddev and cv
        // rows: the median stands for the benchmark, the spread rows are no times.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && r.iterations == 0) continue;
            const std::string name = r.run_name.function_name;
            if (!median && medians_.count(name)) continue;
            if (median) medians_.insert(name);
            times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
    }
    // The ratios print after the whole table.
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("load", "BM_ProjectLoad", "BM_PugixmlParse");
        Ratio("save", "BM_ProjectSave", "BM_PugixmlSave");
    }

private:
    void Ratio(const char* what, const std::string& ours, const std::string& theirs) {
        // A pair is skipped when either name never reported, for example when a filter ran only
        // one of them.
        if (!times_.count(ours) || !times_.count(theirs)) return;
        const auto [oReal, oCpu] = times_[ours];
        const auto [tReal, tCpu] = times_[theirs];
        // For example 300 ms against 150 ms prints 2.00x, the goal.
        std::printf("%s: ours %.0f ms (CPU %.0f ms), pugixml alone %.0f ms (CPU %.0f ms): %.2fx (CPU %.2fx), goal 2x\n",
                    what, oReal, oCpu, tReal, tCpu, oReal / tReal, oCpu / tCpu);
    }
    std::map<std::string, std::pair<double, double>> times_;
    std::set<std::string> medians_;
};

}  // namespace

// For timing whole commands: --write FILE writes the large project; --pugixml-resave IN OUT is
// pugixml's own parse and save of a file, as one program run.
int main(int argc, char** argv) {
    // The two command modes are checked before benchmark::Initialize, so their arguments are never
    // taken for benchmark flags.
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--write" && argc == 3) return SaveProjectFile(LargeProject(), argv[2], ProjectWriterInfo{}) ? 0 : 1;
    if (mode == "--pugixml-resave" && argc == 4) {
        pugi::xml_document doc;
        if (!doc.load_file(argv[2])) return 1;
        return doc.save_file(argv[3], "  ", pugi::format_indent, pugi::encoding_latin1) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Data();  // built before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
