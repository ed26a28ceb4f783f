// The ESPA page's working form built from an arbitrary stored configuration (a device answer or a
// project file may hold anything): counts out of range, bare codes, any bytes in the texts. The form
// goes back into a record, and a second pass through the form changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "interfaces/espa_tree.h"

using namespace qx;

namespace {

struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t Next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    template <std::size_t N>
    void Text(ShortStr<N>& s) {
        std::string t(Next() % (N + 1), '\0');
        for (char& c : t) c = static_cast<char>(Next());
        s = t;
    }
    std::int32_t Count(int cap) { return static_cast<std::int32_t>(Next()) * (cap + 20) / 255 - 10; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    auto e = std::make_unique<TCfgEspa>();
    e->ProtDef = in.Next();
    e->RegelAnz = in.Count(kEspaRuleCount);
    e->GruppeAnz = in.Count(kEspaGroupCount);
    e->PagerAnz = in.Count(kEspaPagerCount);
    for (auto& h : e->E_Header) in.Text(h);
    for (int i = 0; i < 12 && in.n; ++i) {
        in.Text(e->PagerArr[i].Name);
        in.Text(e->PagerArr[i].Number);
        in.Text(e->GruppeArr[i].Name);
        in.Text(e->GruppeArr[i].Member[in.Next() % kEspaTargetCount]);
        TEspaRule& r = e->RegelArr[i];
        in.Text(r.Name);
        in.Text(r.GrpStart);
        in.Text(r.Target[in.Next() % kEspaTargetCount]);
        in.Text(r.Target[in.Next() % kEspaTargetCount]);
        r.AlTyp = in.Next();
    }
    EspaTree t = Record2Espa(*e);
    (void)EspaMemoryOf(t);
    auto once = std::make_unique<TCfgEspa>(*e);
    Espa2Record(t, *once);
    auto twice = std::make_unique<TCfgEspa>(*once);
    Espa2Record(Record2Espa(*once), *twice);
    if (!(*once == *twice)) std::abort();
    if (!t.pagers.empty()) DeletePager(t, in.Next() % static_cast<int>(t.pagers.size()));
    if (!t.groups.empty()) DeleteGroup(t, in.Next() % static_cast<int>(t.groups.size()));
    return 0;
}
