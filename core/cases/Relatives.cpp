#include "cases/Relatives.h"

#include "data/Database.h"
#include "dates/DateText.h"
#include "genogram/RelationshipCodes.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace Relatives {

namespace {

enum class Sex { Male, Female, Buttons };

// Where the code of the new person comes from.
enum class CodeRule {
    Fixed,         // a fixed code
    PartnerSlot,   // the first free code base + 10 × (n + 1) among the nine partner places
    ParentSibling, // the next of base + 1 … base + 9, then the parent's siblings are re-spaced
    Children,      // code 0, then the central parents' children are re-spaced
    TimesTen,      // 10 × the base code: the partner of an other partner
    NextChild,     // base + 1 + m, m the number of the base's children so far
    FatherOfBase,  // base + 1
    MotherOfBase,  // base + 2
};

// A coordinate as an anchor plus a constant plus a step per counted person.
enum class Anchor { DescentX, DescentY, SlotX, SlotY, ParentsRow };
struct Coord {
    Anchor anchor;
    int offset;
    int perCount = 0;
};

struct Rule {
    int pMin, pMax; // base code div 100
    int tMin, tMax; // base code mod 100
    int choice;     // -1: any choice
    CodeRule code;
    int fixedCode;
    std::optional<Coord> x;
    std::optional<Coord> y;
    Sex sex;
};

constexpr int AnyT = -1;

// The placement rules, first match wins. Counted positions use the count of the rule:
// n + 1 for a partner slot, m for a base's next child.
const std::vector<Rule> &rules()
{
    using A = Anchor;
    using C = CodeRule;
    static const std::vector<Rule> table{
        // From the central child and its siblings.
        {0, 0, AnyT, AnyT, 0, C::Fixed, 100, Coord{A::DescentX, -100}, Coord{A::ParentsRow, 0}, Sex::Male},
        {0, 0, AnyT, AnyT, 1, C::Fixed, 200, Coord{A::DescentX, 100}, Coord{A::ParentsRow, 0}, Sex::Female},
        {0, 0, AnyT, AnyT, 2, C::Children, 0, {}, {}, Sex::Buttons},
        // From the father.
        {1, 1, 0, 0, 0, C::PartnerSlot, 100, Coord{A::DescentX, -100, -100}, Coord{A::DescentY, -100}, Sex::Female},
        {1, 1, 0, 0, 1, C::ParentSibling, 100, {}, {}, Sex::Buttons},
        {1, 1, 0, 0, 2, C::Fixed, 300, Coord{A::SlotX, -50}, Coord{A::SlotY, -180}, Sex::Male},
        {1, 1, 0, 0, 3, C::Fixed, 400, Coord{A::SlotX, 50}, Coord{A::SlotY, -180}, Sex::Female},
        {1, 1, 0, 0, 4, C::Children, 0, {}, {}, Sex::Buttons},
        {1, 1, 0, 0, 5, C::Fixed, 200, Coord{A::DescentX, 100}, Coord{A::DescentY, -100}, Sex::Female},
        // From the mother.
        {2, 2, 0, 0, 0, C::PartnerSlot, 200, Coord{A::DescentX, 100, 100}, Coord{A::DescentY, -100}, Sex::Male},
        {2, 2, 0, 0, 1, C::ParentSibling, 200, {}, {}, Sex::Buttons},
        {2, 2, 0, 0, 2, C::Fixed, 500, Coord{A::SlotX, -50}, Coord{A::SlotY, -180}, Sex::Male},
        {2, 2, 0, 0, 3, C::Fixed, 600, Coord{A::SlotX, 50}, Coord{A::SlotY, -180}, Sex::Female},
        {2, 2, 0, 0, 4, C::Children, 0, {}, {}, Sex::Buttons},
        {2, 2, 0, 0, 5, C::Fixed, 100, Coord{A::DescentX, -100}, Coord{A::DescentY, -100}, Sex::Male},
        // From the father's other wives and the mother's other husbands.
        {1, 1, 10, 90, 0, C::TimesTen, 0, Coord{A::SlotX, -75}, Coord{A::SlotY, -75}, Sex::Male},
        {1, 1, 10, 90, 1, C::NextChild, 0, Coord{A::SlotX, 50, -75}, Coord{A::SlotY, 100}, Sex::Buttons},
        {2, 2, 10, 90, 0, C::TimesTen, 0, Coord{A::SlotX, 75}, Coord{A::SlotY, -75}, Sex::Female},
        {2, 2, 10, 90, 1, C::NextChild, 0, Coord{A::SlotX, -50, 75}, Coord{A::SlotY, 100}, Sex::Buttons},
        // From the grandparents.
        {3, 6, AnyT, AnyT, 0, C::FatherOfBase, 0, Coord{A::SlotX, -35}, Coord{A::SlotY, -120}, Sex::Male},
        {3, 6, AnyT, AnyT, 1, C::MotherOfBase, 0, Coord{A::SlotX, 35}, Coord{A::SlotY, -120}, Sex::Female},
        // From the partners of other partners.
        {11, 19, AnyT, AnyT, -1, C::NextChild, 0, Coord{A::SlotX, 40, -65}, Coord{A::SlotY, 175}, Sex::Buttons},
        {21, 29, AnyT, AnyT, -1, C::NextChild, 0, Coord{A::SlotX, -40, 65}, Coord{A::SlotY, 175}, Sex::Buttons},
    };
    return table;
}

const Rule *ruleFor(int baseCastSel, int choice)
{
    const int p = baseCastSel / 100;
    const int t = baseCastSel % 100;
    for (const Rule &rule : rules()) {
        const bool pMatches = p >= rule.pMin && p <= rule.pMax;
        const bool tMatches = rule.tMin == AnyT || (t >= rule.tMin && t <= rule.tMax);
        const bool choiceMatches = rule.choice == -1 || rule.choice == choice;
        if (pMatches && tMatches && choiceMatches)
            return &rule;
    }
    return nullptr;
}

const QString Full = QStringLiteral("これ以上追加できません。");

int countCodes(Database &db, int householdId, int from, int to)
{
    return db
        .selectFirst(QStringLiteral("SELECT COUNT(*) AS N FROM CAST_D WHERE SETAI_ID = ? AND CAST_SEL BETWEEN ? AND ?"),
                     {householdId, from, to})
        ->integer("N");
}

// The codes the household already uses between two codes.
QSet<int> codesIn(Database &db, int householdId, int from, int to)
{
    QSet<int> codes;
    for (const Record &row :
         db.select(QStringLiteral("SELECT CAST_SEL FROM CAST_D WHERE SETAI_ID = ? AND CAST_SEL BETWEEN ? AND ?"),
                   {householdId, from, to}))
        codes.insert(row.integer("CAST_SEL"));
    return codes;
}

int resolve(const Coord &coord, const Household &household, const QPoint &slot, int count)
{
    int anchor = 0;
    switch (coord.anchor) {
    case Anchor::DescentX:
        anchor = household.descentX;
        break;
    case Anchor::DescentY:
        anchor = household.descentY;
        break;
    case Anchor::SlotX:
        anchor = slot.x();
        break;
    case Anchor::SlotY:
        anchor = slot.y();
        break;
    case Anchor::ParentsRow:
        anchor = household.parentsRowY != 0 ? household.parentsRowY : household.descentY - 100;
        break;
    }
    return anchor + coord.offset + coord.perCount * count;
}

// The father's (or the mother's) siblings line up outwards from 150 beside the descent
// line, 170 above it, 80 apart, the first `count` of them in the order of their ids.
void respaceParentsSiblings(Database &db, const Household &household, bool fathersSide, int count)
{
    if (count > 9)
        return;
    const int parentCode = fathersSide ? RelationshipCodes::Father : RelationshipCodes::Mother;
    const auto siblings = db.select(
        QStringLiteral("SELECT ID FROM CAST_D WHERE SETAI_ID = ? AND CAST_SEL BETWEEN ? AND ? ORDER BY ID + 0"),
        {household.householdId, parentCode + 1, parentCode + 9});
    const int x = fathersSide ? household.descentX - 150 : household.descentX + 150;
    const int step = fathersSide ? -80 : 80;
    for (size_t k = 0; k < siblings.size() && int(k) < count; ++k)
        db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = ?, PNT_Y = ? WHERE ID = ?"),
                   {x + step * int(k), household.descentY - 170, siblings[k].integer("ID")});
}

// The central parents' children share one row (the first child's) and stand centred under
// the descent line, spaced by the table for `count` children.
void respaceChildren(Database &db, const Household &household, int count)
{
    if (count > 9)
        return;
    const auto children =
        db.select(QStringLiteral("SELECT ID, PNT_Y FROM CAST_D WHERE CAST_SEL = 0 AND SETAI_ID = ? ORDER BY ID + 0"),
                  {household.householdId});
    if (children.empty())
        return;
    int rowY = children.front().integer("PNT_Y");
    // A first child of a parent-generation household has no row yet: it takes the row
    // where a household's central child stands, not the top edge of the canvas.
    if (children.front().isNull("PNT_Y"))
        rowY = household.descentY + 90;
    for (size_t i = 0; i < children.size(); ++i)
        db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = ?, PNT_Y = ? WHERE ID = ?"),
                   {household.descentX + childOffset(count, int(i)), rowY, children[i].integer("ID")});
}

// The code a new person gets by its rule, with the count its position needs, or the
// refusal when the group it would join is full.
struct CodeDecision {
    std::optional<int> code;
    int count = 0;
    QString refusal;
};

CodeDecision decideCode(Database &db, int householdId, const Rule &rule, int baseCastSel)
{
    CodeDecision d;
    switch (rule.code) {
    case CodeRule::Fixed:
        d.code = rule.fixedCode;
        break;
    case CodeRule::PartnerSlot: {
        int n = 0;
        // The places are probed in order; the first free one is taken.
        const QSet<int> taken = codesIn(db, householdId, rule.fixedCode + 10, rule.fixedCode + 90);
        while (n < 9 && taken.contains(rule.fixedCode + 10 * (n + 1)))
            ++n;
        if (n == 9) {
            d.refusal = rule.fixedCode == 100 ? QStringLiteral("児童の父親にこれ以上妻の設定はできません。")
                                              : QStringLiteral("児童の母親にこれ以上妻の設定はできません。");
            return d;
        }
        d.code = rule.fixedCode + 10 * (n + 1);
        d.count = n + 1;
        break;
    }
    case CodeRule::ParentSibling: {
        const int m = countCodes(db, householdId, rule.fixedCode + 1, rule.fixedCode + 9);
        // A tenth would take the code of the first partner.
        if (m >= 9) {
            d.refusal = Full;
            return d;
        }
        d.code = rule.fixedCode + 1 + m;
        break;
    }
    case CodeRule::Children:
        d.code = 0;
        break;
    case CodeRule::TimesTen:
        d.code = 10 * baseCastSel;
        break;
    case CodeRule::NextChild: {
        const int m = countCodes(db, householdId, baseCastSel + 1, baseCastSel + 9);
        // A tenth would take the code of the base's next partner.
        if (m >= 9) {
            d.refusal = Full;
            return d;
        }
        d.code = baseCastSel + 1 + m;
        d.count = m;
        break;
    }
    case CodeRule::FatherOfBase:
        d.code = baseCastSel + 1;
        break;
    case CodeRule::MotherOfBase:
        d.code = baseCastSel + 2;
        break;
    }
    return d;
}

} // namespace

bool canServeAsBase(int castSel) { return castSel == 0 || (castSel % 10 == 0 && castSel > 0); }

QStringList choicesFor(int baseCastSel)
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    if (baseCastSel >= 0 && baseCastSel <= 99)
        return {s("父親"), s("母親"), s("兄弟(姉妹)")};
    if (baseCastSel == 100)
        return {s("妻(内縁含)"), s("兄弟(姉妹)"), s("父親"), s("母親"), s("子ども"), s("妻")};
    if (baseCastSel == 200)
        return {s("夫(内縁含)"), s("兄弟(姉妹)"), s("父親"), s("母親"), s("子ども"), s("夫")};
    if (baseCastSel >= 110 && baseCastSel <= 190)
        return {s("夫(内縁含)"), s("子ども")};
    if (baseCastSel >= 210 && baseCastSel <= 290)
        return {s("妻(内縁含)"), s("子ども")};
    if (baseCastSel >= 300 && baseCastSel <= 699)
        return {s("父親"), s("母親")};
    if (baseCastSel >= 1100 && baseCastSel <= 2999)
        return {s("子ども")};
    return {};
}

int childOffset(int count, int index)
{
    static const std::array<std::array<int, 9>, 10> offsets{{
        {0},
        {0},
        {-40, 40},
        {-75, 0, 75},
        {-115, -40, 40, 115},
        {-150, -75, 0, 75, 150},
        {-190, -115, -40, 40, 115, 190},
        {-225, -150, -75, 0, 75, 150, 225},
        {-265, -190, -115, -40, 40, 115, 190, 265},
        {-300, -225, -150, -75, 0, 75, 150, 225, 300},
    }};
    if (count < 0 || count > 9 || index < 0 || index >= 9)
        return 0;
    return offsets[size_t(count)][size_t(index)];
}

Added add(Database &db, const Household &household, const NewMember &member)
{
    const QDate birthDay = DateText::fieldDate(member.birthDate, QStringLiteral("生年月日"));
    const QStringList choices = choicesFor(member.baseCastSel);
    const QString relationship =
        member.choice >= 0 && member.choice < choices.size() ? choices[member.choice] : QString();
    const Rule *rule = ruleFor(member.baseCastSel, member.choice);
    const int householdId = household.householdId;

    Added added;
    db.inTransaction([&] {
        // Decide the code first, so that a refusal stores nothing at all.
        const CodeDecision decided = rule ? decideCode(db, householdId, *rule, member.baseCastSel) : CodeDecision{};
        if (!decided.refusal.isEmpty()) {
            added.refusal = decided.refusal;
            return;
        }
        const std::optional<int> code = decided.code;
        const int count = decided.count;

        // The sex buttons decide when one is pressed; otherwise the relationship does, and
        // a sibling or child whose sex nobody gave is stored without one.
        const std::optional<bool> male = member.male ? member.male : impliedSex(member.baseCastSel, member.choice);
        const QVariant sex = !male ? typedNull<QString>() : *male ? QStringLiteral("男") : QStringLiteral("女");

        QVariant x = typedNull<int>();
        QVariant y = typedNull<int>();
        if (rule && rule->x)
            x = resolve(*rule->x, household, member.slot, count);
        if (rule && rule->y)
            y = resolve(*rule->y, household, member.slot, count);

        const int id = db.nextSequenceValue(QStringLiteral("CAST_D_COUNTUP"));
        db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, NAME, KANA, SEX, B_DAY, CAST_SEL, PNT_X, "
                                  "PNT_Y, ZOKUGAR, BEKKYO_FLAG, RIKON_FLAG, SYOUSAIFUMEI_FLAG, NAME_DISP, SIBOU_FLAG) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"),
                   {id, id, householdId, member.name, member.kana, sex, dateOrNull(birthDay),
                    code ? QVariant(*code) : typedNull<int>(), x, y, relationship, member.separated ? 1 : 0,
                    member.divorced ? 1 : 0, member.detailsUnknown ? 1 : 0});
        added.castId = id;

        if (rule && rule->code == CodeRule::Children) {
            const bool fromChild = member.baseCastSel / 100 == 0;
            const int children = fromChild ? countCodes(db, householdId, 0, 99) : countCodes(db, householdId, 0, 0);
            respaceChildren(db, household, children);
        } else if (rule && rule->code == CodeRule::ParentSibling) {
            respaceParentsSiblings(db, household, rule->fixedCode == RelationshipCodes::Father,
                                   *code - rule->fixedCode);
        }
    });
    return added;
}

int addOtherRelated(Database &db, int householdId, int baseCastId, const QDate &today)
{
    int id = 0;
    db.inTransaction([&] {
        std::vector<QPoint> occupied;
        for (const Record &row : db.select(QStringLiteral("SELECT PNT_X, PNT_Y FROM CAST_D WHERE SETAI_ID = ? AND "
                                                          "PNT_X IS NOT NULL AND PNT_Y IS NOT NULL"),
                                           {householdId}))
            occupied.emplace_back(row.integer("PNT_X"), row.integer("PNT_Y"));
        const QPoint spot = freeSpotForOtherRelated(occupied);
        id = db.nextSequenceValue(QStringLiteral("CAST_D_COUNTUP"));
        db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, DATE_D, MAIN_ID, MAIN_POINT_X, "
                                  "MAIN_POINT_Y, PNT_X, PNT_Y, CAST_SEL, POINT_MOVE_FLAG, ZOKUGAR) "
                                  "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, -1, 1, ?)"),
                   {id, id, householdId, today, baseCastId, spot.x(), spot.y(), QStringLiteral("その他")});
    });
    return id;
}

QPoint freeSpotForOtherRelated(const std::vector<QPoint> &occupied)
{
    constexpr QPoint First(120, 250);
    constexpr int Symbol = 50; // two symbols overlap when their top-centres are closer than this
    constexpr int Step = 60;
    constexpr QPoint Last(724, 547); // the farthest a symbol can be dropped on the canvas
    const auto covers = [&](const QPoint &spot) {
        return std::any_of(occupied.begin(), occupied.end(), [&](const QPoint &p) {
            return std::abs(p.x() - spot.x()) < Symbol && std::abs(p.y() - spot.y()) < Symbol;
        });
    };
    for (int x = First.x(); x <= Last.x(); x += Step)
        for (int y = First.y(); y <= Last.y(); y += Step)
            if (!covers({x, y}))
                return {x, y};
    // A canvas full of people: the first spot, as ever.
    return First;
}

std::optional<bool> impliedSex(int baseCastSel, int choice)
{
    const Rule *rule = ruleFor(baseCastSel, choice);
    if (!rule || rule->sex == Sex::Buttons)
        return std::nullopt;
    return rule->sex == Sex::Male;
}

} // namespace Relatives
