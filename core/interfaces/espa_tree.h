#pragma once
// The ESPA page's working form of TCfgEspa: a pager list, a group tree and a rule tree whose nodes
// carry the texts the user sees, plus the edits the page offers (add, rename, delete with
// renumbering, drops). Texts are record bytes (Windows-1252), so an unedited configuration goes back
// into the record unchanged; the window converts only what it shows and what the user types.
#include <array>
#include <string>
#include <vector>

#include "model/espa_record.h"
#include "model/records.h"

namespace qx {

enum class EspaRefKind { Pager, Group };

// A rule target or group member: "P005 name" or "G02 name".
struct EspaRef {
    std::string text;
    EspaRefKind kind = EspaRefKind::Pager;
    bool operator==(const EspaRef&) const = default;
};

struct EspaRuleNode {
    std::string text;  // "R001 name"
    TRegelRec rec;
    std::vector<EspaRef> targets;
};

struct EspaGroupNode {
    std::string text;  // "G01 name"
    std::vector<EspaRef> members;
};

struct EspaPagerRow {
    std::string caption, name, number;  // caption "P001"
    bool operator==(const EspaPagerRow&) const = default;
};

struct EspaTree {
    std::array<std::string, kEspaHeaderCount> headers{};
    bool keyword = false;  // ProtDef bit 7
    std::vector<EspaRuleNode> rules;
    std::vector<EspaGroupNode> groups;
    std::vector<EspaPagerRow> pagers;
};

// Record to editor: bare codes (shorter than 5 characters) are expanded to code and name; both trees
// are sorted.
EspaTree Record2Espa(const TCfgEspa& e);
// Editor to record: keeps cfgPort and the other ProtDef bits of `e`, rebuilds everything else.
void Espa2Record(const EspaTree& t, TCfgEspa& e);

// Rules by their R code, groups by their G code, targets and members alphabetically.
void SortEspaTree(EspaTree& t);

// The three parts of the memory estimate, counted on the editor's texts.
struct EspaMemory {
    int rules = 0, groups = 0, pagers = 0;
    int Free() const { return kEspaTextMemory - rules - groups - pagers; }
};
EspaMemory EspaMemoryOf(const EspaTree& t);

// Why an edit was not made.
enum class EspaRefusal {
    None,
    RulesFull,       // 400 rules
    GroupsFull,      // 50 groups
    PagersFull,      // 200 pagers
    EntriesFull,     // 400 rules, groups and pagers together
    NameOrNumberMissing,  // new pager
    PagerFieldMissing,    // edited pager
    TargetsFull,     // 10 members or targets
    NotFound,
};

// Each add returns where the new node landed after sorting (-1 when refused).
struct EspaAdded {
    EspaRefusal refusal = EspaRefusal::None;
    int index = -1;
};

// "R", the rule count plus 1 in 3 digits, a blank and the name (numbers are not reused).
EspaAdded AddRule(EspaTree& t, const std::string& name, const TRegelRec& rec);
// Keeps the code and its blank, replaces the name and the rule's data.
void EditRule(EspaTree& t, int rule, const std::string& name, const TRegelRec& rec);
void DeleteRule(EspaTree& t, int rule);
void RemoveTarget(EspaTree& t, int rule, int target);

EspaAdded AddGroup(EspaTree& t, const std::string& name);
void RenameGroup(EspaTree& t, int group, const std::string& name);
// Later groups move down one number, in the group tree and in the rule targets; targets naming the
// deleted group go.
void DeleteGroup(EspaTree& t, int group);
void RemoveMember(EspaTree& t, int group, int member);

// Name and number lose their leading blanks; both must remain.
EspaAdded AddPager(EspaTree& t, const std::string& name, const std::string& number);
EspaRefusal EditPager(EspaTree& t, int pager, const std::string& name, const std::string& number);
// Later pagers move down one position, in the list and in every member and target; references to the
// deleted pager go.
void DeletePager(EspaTree& t, int pager);

// Drops: a pager row on a group or rule, a group node on a rule.
EspaRefusal DropPagerOnGroup(EspaTree& t, int pager, int group);
EspaRefusal DropPagerOnRule(EspaTree& t, int pager, int rule);
EspaRefusal DropGroupOnRule(EspaTree& t, int group, int rule);

// The device is an ESPA module itself (its port COM 0 may then be chosen).
bool IsEspaModule(const TDevInfoRec& info);

// The code of a node text ("R001 ", "G02 "): up to and including its first blank.
std::string EspaCodeOf(const std::string& text);
// The name after the code.
std::string EspaNameOf(const std::string& text);

}  // namespace qx
