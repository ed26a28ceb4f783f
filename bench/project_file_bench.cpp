// Loading and saving a large project (32 devices, 15 550 message texts each, full ESPA tables),
// against pugixml's own parse and save of the same file.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

using namespace qx;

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
        e.RegelAnz = 200, e.GruppeAnz = 50, e.PagerAnz = 150;
        for (int r = 0; r < e.RegelAnz; ++r) {
            e.RegelArr[r].Name = "R" + std::to_string(1000 + r).substr(1) + " Regel";
            e.RegelArr[r].AlTyp = 0x11, e.RegelArr[r].GrpStart = "1", e.RegelArr[r].GrpEnde = "999";
            for (auto& t : e.RegelArr[r].Target) t = "P001 Pager";
        }
        for (int g = 0; g < e.GruppeAnz; ++g) {
            e.GruppeArr[g].Name = "G" + std::to_string(100 + g).substr(1) + " Gruppe";
            for (auto& m : e.GruppeArr[g].Member) m = "P002 Pager";
        }
        for (int p = 0; p < e.PagerAnz; ++p) e.PagerArr[p] = {"Pager " + std::to_string(p), std::to_string(1000 + p)};
        d.FatTexte.reserve(15550);
        for (int t = 0; t < 15550; ++t) {
            const std::string g = std::to_string(t / 32 + 1), m = std::to_string(t % 32 + 1);
            d.FatTexte.push_back({g, m, "Melder " + m, "Geb\xE4ude A Etage " + g, "", "Defekt", "", "", "Aus", "", ""});
        }
    }
    return s;
}

struct Fixture {
    ProjectState state = LargeProject();
    std::string bytes;
    Fixture() { bytes = ProjectFileBytes(state, ProjectWriterInfo{}); }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_ProjectLoad(benchmark::State& st) {
    const std::string& bytes = Data().bytes;
    for (auto _ : st) {
        ProjectState s;
        LoadProjectBytes(s, bytes, "bench.qpf", {});
        benchmark::DoNotOptimize(s.devices.size());
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes.size()));
}

void BM_PugixmlParse(benchmark::State& st) {
    const std::string& bytes = Data().bytes;
    for (auto _ : st) {
        pugi::xml_document doc;
        doc.load_buffer(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(doc.first_child());
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes.size()));
}

void BM_ProjectSave(benchmark::State& st) {
    ProjectState& s = Data().state;
    for (auto _ : st) {
        std::string out = ProjectFileBytes(s, ProjectWriterInfo{});
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * Data().bytes.size()));
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void BM_PugixmlSave(benchmark::State& st) {
    pugi::xml_document doc;
    doc.load_buffer(Data().bytes.data(), Data().bytes.size());
    for (auto _ : st) {
        StringWriter w;
        doc.save(w, "  ", pugi::format_indent, pugi::encoding_latin1);
        benchmark::DoNotOptimize(w.out.data());
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * Data().bytes.size()));
}

BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
