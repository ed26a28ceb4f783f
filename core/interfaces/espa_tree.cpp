/*
 * Converts a TCfgEspa record into the editable EspaTree and back, and applies the page's edits to
 * that tree. Record2Espa expands bare codes against pagers and groups it has already built, then
 * sorts. Each edit keeps the rule and group trees sorted and keeps references consistent by
 * matching their letter and code number, not their name. Espa2Record writes the tree back in its
 * current order, cut to the record's capacities. Indices given to edits are positions in the
 * current sorted vectors, and those positions can shift after any edit that sorts.
 */
#include "interfaces/espa_tree.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "model/espa_config.h"

namespace qx {

namespace {

// For example, "P005" has four characters and is a bare code, while "P005 Anna" is kept as it
// stands.
constexpr std::size_t kBareCodeLen = 5;  // stored references shorter than this are bare codes

// A negative count from the record becomes 0, so the loops that use it do nothing.
int Clamp(int anz, int cap) { return std::clamp(anz, 0, cap); }

// A reference as the record will hold it.
std::string RefText(const std::string& s) { return s.substr(0, str40::capacity); }

bool StartsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// Case-blind order, as the tree views sort; byte order decides between equal spellings.
bool TextLess(const std::string& a, const std::string& b) {
    // tolower works on single bytes, so Windows-1252 letters outside ASCII are compared by their
    // byte value.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [&](char x, char y) { return lower(x) < lower(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [&](char x, char y) { return lower(x) < lower(y); });
    // When two texts are equal case-blind, byte order decides between them; for example "G01 A"
    // sorts before "G01 a". This keeps the order strict, so only identical texts count as equal.
    return less || (!greater && a < b);
}

template <class Node>
void SortByText(std::vector<Node>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return TextLess(a.text, b.text); });
}

// Where a node with `text` sits after a stable sort that put the newest of equal texts last.
template <class Node>
int LastWithText(const std::vector<Node>& nodes, const std::string& text) {
    // The search runs from the end, so the newest of several identical texts is found. Returns -1
    // when no node has the text.
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i)
        if (nodes[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
}

template <class Vec>
bool InRange(const Vec& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

// An exact match against a pager caption turns "P005" into "P005 name", cut to the reference
// capacity. A code with no matching pager stays bare.
std::string ExpandPager(const std::string& text, const std::vector<EspaPagerRow>& pagers) {
    if (text.size() >= kBareCodeLen) return text;
    for (const auto& p : pagers)
        if (p.caption == text) return RefText(p.caption + " " + p.name);
    return text;
}

// Matches a prefix, so "G02" becomes the first group whose text starts with "G02". The groups must
// be built before this is called.
std::string ExpandGroup(const std::string& text, const std::vector<EspaGroupNode>& groups) {
    if (text.size() >= kBareCodeLen) return text;
    for (const auto& g : groups)
        if (g.text.compare(0, text.size(), text) == 0) return g.text;
    return text;
}

// Any stored text that does not start with 'G' is treated as a pager reference.
EspaRef TargetOf(const std::string& stored, const EspaTree& t) {
    if (StartsWith(stored, 'G')) return {ExpandGroup(stored, t.groups), EspaRefKind::Group};
    return {ExpandPager(stored, t.pagers), EspaRefKind::Pager};
}

// The number after the code letter; -1 when there is none.
int CodeNumber(const std::string& text) {
    // Reads at most seven digits, starting after the first character, whatever that character is.
    // For example "G02 x" gives 2, and "Gx" gives -1.
    int n = 0;
    std::size_t i = 1;
    for (; i < text.size() && i < 8 && std::isdigit(static_cast<unsigned char>(text[i])); ++i) n = n * 10 + (text[i] - '0');
    return i > 1 ? n : -1;
}

// The code letter, `number` in `digits` digits, then the text's blank and name when it has them.
std::string Recode(const std::string& text, int number, int digits) {
    // Keeps the first character and everything from the first blank onward. For example, ("G05
    // Kitchen", 4, 2) gives "G04 Kitchen". A text with no blank loses everything after the new
    // digits.
    const std::size_t blank = text.find(' ');
    const std::string rest = blank == std::string::npos ? std::string() : text.substr(blank);
    return text.substr(0, 1) + fmt::format("{:0{}d}", number, digits) + rest;
}

// Lowers references to numbers above `gone` and drops those to `gone` itself.
// References keep the text they had when dropped: a renamed group or pager is renamed in them too.
void RetextReferences(std::vector<EspaRef>& refs, char letter, int number, const std::string& text) {
    // A node without a code number (-1) changes nothing. Otherwise every reference with the same
    // letter and number gets the new text, cut to the reference capacity.
    if (number < 0) return;
    for (auto& r : refs)
        if (StartsWith(r.text, letter) && CodeNumber(r.text) == number) r.text = RefText(text);
}

void RenumberReferences(std::vector<EspaRef>& refs, char letter, int gone, int digits) {
    // Other letters give n = -1, which is below any gone number, so they are kept unchanged. For
    // example, with gone 3, "G03 x" is dropped, "G05 y" becomes "G04 y" and "G02 z" stays.
    std::vector<EspaRef> kept;
    for (auto& r : refs) {
        const int n = StartsWith(r.text, letter) ? CodeNumber(r.text) : -1;
        if (n == gone) continue;
        if (n > gone) r.text = Recode(r.text, n - 1, digits);
        kept.push_back(std::move(r));
    }
    refs = std::move(kept);
}

std::string TrimLeadingBlanks(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

int Entries(const EspaTree& t) { return static_cast<int>(t.rules.size() + t.groups.size() + t.pagers.size()); }

// The limit for the node's own kind is checked first, so a full kind reports its own refusal
// before the combined limit is tested.
EspaRefusal AddRefusal(const EspaTree& t, std::size_t kindCount, int kindLimit, EspaRefusal kindFull) {
    if (static_cast<int>(kindCount) >= kindLimit) return kindFull;
    if (Entries(t) >= kEspaEntryLimit) return EspaRefusal::EntriesFull;
    return EspaRefusal::None;
}

// The list is sorted again after the insert, so the new reference's position is not reported.
EspaRefusal AddRef(std::vector<EspaRef>& refs, EspaRef ref) {
    if (static_cast<int>(refs.size()) >= kEspaTargetCount) return EspaRefusal::TargetsFull;
    refs.push_back(std::move(ref));
    SortByText(refs);
    return EspaRefusal::None;
}

}  // namespace

bool IsEspaModule(const TDevInfoRec& info) { return info.ShortBMZ == "ESPA" || info.ShortDevice == "ESPA"; }

std::string EspaCodeOf(const std::string& text) {
    const std::size_t blank = text.find(' ');
    // A text without a blank gets one appended; "R001" gives "R001 ".
    return blank == std::string::npos ? text + " " : text.substr(0, blank + 1);
}

std::string EspaNameOf(const std::string& text) {
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

// Pagers are left unsorted because a pager's position is its caption number.
void SortEspaTree(EspaTree& t) {
    SortByText(t.rules);
    SortByText(t.groups);
    for (auto& r : t.rules) SortByText(r.targets);
    for (auto& g : t.groups) SortByText(g.members);
}

// Pagers are built first and groups second, because group members expand against the pagers and
// rule targets against both. Captions follow slot order, so slot 0 is P001. Empty member and
// target slots are skipped.
EspaTree Record2Espa(const TCfgEspa& e) {
    EspaTree t;
    for (int i = 0; i < kEspaHeaderCount; ++i) t.headers[i] = e.E_Header[i].str();
    t.keyword = (e.ProtDef & kEspaProtHeaderKeyword) != 0;
    for (int i = 0; i < Clamp(e.PagerAnz, kEspaPagerCount); ++i)
        t.pagers.push_back({fmt::format("P{:03d}", i + 1), e.PagerArr[i].Name.str(), e.PagerArr[i].Number.str()});
    for (int i = 0; i < Clamp(e.GruppeAnz, kEspaGroupCount); ++i) {
        EspaGroupNode g{e.GruppeArr[i].Name.str(), {}};
        for (const auto& m : e.GruppeArr[i].Member)
            if (!m.empty()) g.members.push_back({ExpandPager(m.str(), t.pagers), EspaRefKind::Pager});
        t.groups.push_back(std::move(g));
    }
    for (int i = 0; i < Clamp(e.RegelAnz, kEspaRuleCount); ++i) {
        const TEspaRule& r = e.RegelArr[i];
        EspaRuleNode n{r.Name.str(), {r.AlTyp, r.AlSysTyp, r.GrpStart.str(), r.GrpEnde.str(), r.NewText.str(), r.BeepCode}, {}};
        for (const auto& target : r.Target)
            if (!target.empty()) n.targets.push_back(TargetOf(target.str(), t));
        t.rules.push_back(std::move(n));
    }
    SortEspaTree(t);
    return t;
}

// cfgPort and ProtDef are read before ClearEspa and put back afterwards, so the tree changes only
// the keyword bit.
void Espa2Record(const EspaTree& t, TCfgEspa& e) {
    const TComPort port = e.cfgPort;
    const std::uint8_t prot = e.ProtDef;
    ClearEspa(e, false);
    e.cfgPort = port;
    // The & 0xFF keeps the result in range for the 8-bit field after ~ has promoted it to int.
    e.ProtDef = t.keyword ? (prot | kEspaProtHeaderKeyword) : (prot & ~kEspaProtHeaderKeyword & 0xFF);
    for (int i = 0; i < kEspaHeaderCount; ++i) e.E_Header[i] = t.headers[i];

    // References beyond the slot count are dropped, and unused slots keep what ClearEspa left in
    // them.
    const auto fill = [](auto& slots, const std::vector<EspaRef>& refs) {
        for (std::size_t k = 0; k < refs.size() && k < slots.size(); ++k) slots[k] = refs[k].text;
    };
    const std::size_t rules = std::min<std::size_t>(t.rules.size(), kEspaRuleCount);
    for (std::size_t i = 0; i < rules; ++i) {
        const EspaRuleNode& n = t.rules[i];
        TEspaRule& r = e.RegelArr[i];
        r.Name = n.text;
        r.AlTyp = n.rec.AlTyp;
        r.AlSysTyp = n.rec.AlSysTyp;
        r.GrpStart = n.rec.GrpStart;
        r.GrpEnde = n.rec.GrpEnde;
        r.NewText = n.rec.NewText;
        r.BeepCode = n.rec.BeepCode;
        fill(r.Target, n.targets);
    }
    e.RegelAnz = static_cast<std::int32_t>(rules);
    const std::size_t groups = std::min<std::size_t>(t.groups.size(), kEspaGroupCount);
    for (std::size_t i = 0; i < groups; ++i) {
        e.GruppeArr[i].Name = t.groups[i].text;
        fill(e.GruppeArr[i].Member, t.groups[i].members);
    }
    e.GruppeAnz = static_cast<std::int32_t>(groups);
    // Pager captions are not stored. On reload, a pager's position in PagerArr gives it its
    // caption again.
    const std::size_t pagers = std::min<std::size_t>(t.pagers.size(), kEspaPagerCount);
    for (std::size_t i = 0; i < pagers; ++i) {
        e.PagerArr[i].Name = t.pagers[i].name;
        e.PagerArr[i].Number = t.pagers[i].number;
    }
    e.PagerAnz = static_cast<std::int32_t>(pagers);
}

// Each part is computed with the other two lists empty, so that Free() can subtract the three
// parts separately. Lengths count the record's bytes.
EspaMemory EspaMemoryOf(const EspaTree& t) {
    std::vector<EspaRuleSize> rules;
    std::vector<EspaGroupSize> groups;
    std::vector<EspaPagerSize> pagers;
    const auto len = [](const std::string& s) { return static_cast<int>(s.size()); };
    for (const auto& r : t.rules)
        rules.push_back({len(r.text), len(r.rec.GrpStart), len(r.rec.GrpEnde), len(r.rec.NewText), int(r.targets.size())});
    for (const auto& g : t.groups) groups.push_back({len(g.text), int(g.members.size())});
    for (const auto& p : t.pagers) pagers.push_back({len(p.name), len(p.number)});
    return {EspaMemoryUsed(rules, {}, {}), EspaMemoryUsed({}, groups, {}), EspaMemoryUsed({}, {}, pagers)};
}

// The code comes from the current count; with two rules, the new text is "R003 " followed by the
// name. The returned index is where the rule sits after sorting.
EspaAdded AddRule(EspaTree& t, const std::string& name, const TRegelRec& rec) {
    const EspaRefusal refusal = AddRefusal(t, t.rules.size(), kEspaRuleCount, EspaRefusal::RulesFull);
    if (refusal != EspaRefusal::None) return {refusal, -1};
    const std::string text = fmt::format("R{:03d} ", t.rules.size() + 1) + name;
    t.rules.push_back({text, rec, {}});
    SortByText(t.rules);
    return {EspaRefusal::None, LastWithText(t.rules, text)};
}

// Sorting afterwards can move the edited rule, so an index the caller held before the call may no
// longer point to it.
void EditRule(EspaTree& t, int rule, const std::string& name, const TRegelRec& rec) {
    if (!InRange(t.rules, rule)) return;
    EspaRuleNode& n = t.rules[static_cast<std::size_t>(rule)];
    n.text = EspaCodeOf(n.text) + name;
    n.rec = rec;
    SortByText(t.rules);
}

// The other rules keep their codes; nothing is renumbered.
void DeleteRule(EspaTree& t, int rule) {
    if (InRange(t.rules, rule)) t.rules.erase(t.rules.begin() + rule);
}

void RemoveTarget(EspaTree& t, int rule, int target) {
    if (!InRange(t.rules, rule)) return;
    auto& targets = t.rules[static_cast<std::size_t>(rule)].targets;
    if (InRange(targets, target)) targets.erase(targets.begin() + target);
}

EspaAdded AddGroup(EspaTree& t, const std::string& name) {
    const EspaRefusal refusal = AddRefusal(t, t.groups.size(), kEspaGroupCount, EspaRefusal::GroupsFull);
    if (refusal != EspaRefusal::None) return {refusal, -1};
    const std::string text = fmt::format("G{:02d} ", t.groups.size() + 1) + name;
    t.groups.push_back({text, {}});
    SortByText(t.groups);
    return {EspaRefusal::None, LastWithText(t.groups, text)};
}

// Rule targets that carry the group's number are retexted. The whole tree is then sorted, because
// target texts have changed.
void RenameGroup(EspaTree& t, int group, const std::string& name) {
    if (!InRange(t.groups, group)) return;
    auto& g = t.groups[static_cast<std::size_t>(group)];
    g.text = EspaCodeOf(g.text) + name;
    for (auto& r : t.rules) RetextReferences(r.targets, 'G', CodeNumber(g.text), g.text);
    SortEspaTree(t);
}

// The number is read before the erase. For example, deleting G02 from G01 to G03 turns G03 into
// G02, drops the rule targets that named G02, and recodes targets that named G03 to G02. Group
// members are pager references and are not touched.
void DeleteGroup(EspaTree& t, int group) {
    if (!InRange(t.groups, group)) return;
    const int gone = CodeNumber(t.groups[static_cast<std::size_t>(group)].text);
    t.groups.erase(t.groups.begin() + group);
    if (gone < 0) return;
    for (auto& g : t.groups) {
        const int n = CodeNumber(g.text);
        if (StartsWith(g.text, 'G') && n > gone) g.text = Recode(g.text, n - 1, 2);
    }
    for (auto& r : t.rules) RenumberReferences(r.targets, 'G', gone, 2);
    SortEspaTree(t);
}

void RemoveMember(EspaTree& t, int group, int member) {
    if (!InRange(t.groups, group)) return;
    auto& members = t.groups[static_cast<std::size_t>(group)].members;
    if (InRange(members, member)) members.erase(members.begin() + member);
}

// The count limits are checked before the name and number. Pagers are never sorted, so the new
// pager is always the last one.
EspaAdded AddPager(EspaTree& t, const std::string& name, const std::string& number) {
    const EspaRefusal refusal = AddRefusal(t, t.pagers.size(), kEspaPagerCount, EspaRefusal::PagersFull);
    if (refusal != EspaRefusal::None) return {refusal, -1};
    const std::string n = TrimLeadingBlanks(name), nr = TrimLeadingBlanks(number);
    if (n.empty() || nr.empty()) return {EspaRefusal::NameOrNumberMissing, -1};
    t.pagers.push_back({fmt::format("P{:03d}", t.pagers.size() + 1), n, nr});
    return {EspaRefusal::None, static_cast<int>(t.pagers.size()) - 1};
}

// References are rebuilt as caption plus new name, and the pager number is not part of the
// reference.
EspaRefusal EditPager(EspaTree& t, int pager, const std::string& name, const std::string& number) {
    if (!InRange(t.pagers, pager)) return EspaRefusal::NotFound;
    const std::string n = TrimLeadingBlanks(name), nr = TrimLeadingBlanks(number);
    if (n.empty() || nr.empty()) return EspaRefusal::PagerFieldMissing;
    EspaPagerRow& p = t.pagers[static_cast<std::size_t>(pager)];
    p.name = n;
    p.number = nr;
    const std::string ref = p.caption + " " + p.name;
    for (auto& g : t.groups) RetextReferences(g.members, 'P', CodeNumber(p.caption), ref);
    for (auto& r : t.rules) RetextReferences(r.targets, 'P', CodeNumber(p.caption), ref);
    SortEspaTree(t);
    return EspaRefusal::None;
}

// The deleted number is taken as position plus 1, which relies on captions always matching
// positions. For example, deleting index 1 drops the references to P002 and moves P003 to P002 and
// P004 to P003.
void DeletePager(EspaTree& t, int pager) {
    if (!InRange(t.pagers, pager)) return;
    t.pagers.erase(t.pagers.begin() + pager);
    for (std::size_t i = static_cast<std::size_t>(pager); i < t.pagers.size(); ++i)
        t.pagers[i].caption = fmt::format("P{:03d}", i + 1);
    for (auto& g : t.groups) RenumberReferences(g.members, 'P', pager + 1, 3);
    for (auto& r : t.rules) RenumberReferences(r.targets, 'P', pager + 1, 3);
    SortEspaTree(t);
}

// Refused with TargetsFull when the group already holds as many members as kEspaTargetCount.
EspaRefusal DropPagerOnGroup(EspaTree& t, int pager, int group) {
    if (!InRange(t.pagers, pager) || !InRange(t.groups, group)) return EspaRefusal::NotFound;
    const auto& p = t.pagers[static_cast<std::size_t>(pager)];
    return AddRef(t.groups[static_cast<std::size_t>(group)].members, {RefText(p.caption + " " + p.name), EspaRefKind::Pager});
}

EspaRefusal DropPagerOnRule(EspaTree& t, int pager, int rule) {
    if (!InRange(t.pagers, pager) || !InRange(t.rules, rule)) return EspaRefusal::NotFound;
    const auto& p = t.pagers[static_cast<std::size_t>(pager)];
    return AddRef(t.rules[static_cast<std::size_t>(rule)].targets, {RefText(p.caption + " " + p.name), EspaRefKind::Pager});
}

EspaRefusal DropGroupOnRule(EspaTree& t, int group, int rule) {
    if (!InRange(t.groups, group) || !InRange(t.rules, rule)) return EspaRefusal::NotFound;
    return AddRef(t.rules[static_cast<std::size_t>(rule)].targets,
                  {RefText(t.groups[static_cast<std::size_t>(group)].text), EspaRefKind::Group});
}

}  // namespace qx
