/*
 * Turns each person's position code, recorded sex and birth date into a Japanese relationship word
 * relative to one reference person. derive picks the reference and a viewpoint (child, father or
 * mother) from the MAIN marks. It then sends each person to the stored text (OtherRelated), to
 * seenFromChild or to seenFromParent; sibling, bySex and greatGrandparent supply the words those
 * two share. A last pass numbers roles that read alike.
 */
#include "cases/Kinship.h"

#include "genogram/RelationshipCodes.h"

#include <QHash>

namespace Kinship {

namespace {

using namespace RelationshipCodes;

// Which person the codes are read from: Child reads them as they stand, while Father and Mother
// reread them through that parent.
enum class Viewpoint { Child, Father, Mother };

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

QString bySex(const Person &person, const char *man, const char *woman, const char *unknown)
{
    // An empty optional means no recorded sex, so the neutral word is used.
    if (!person.male)
        return text(unknown);
    return text(*person.male ? man : woman);
}

// A brother or sister of the reference, older or younger by the birth dates; "きょうだい"
// when the order or the sex is not known (twins born the same day included).
QString sibling(const Person &other, const Person *reference, const char *prefix)
{
    // Any missing piece, or equal dates, gives the neutral word behind the prefix, e.g. "異母きょうだい".
    if (!reference || !other.male || !other.birthDate.isValid() || !reference->birthDate.isValid() ||
        other.birthDate == reference->birthDate)
        return text(prefix) + text("きょうだい");
    // Example: reference born 2010/05/01 and a male other born 2008/03/10; older is true, so the
    // word is "兄".
    const bool older = other.birthDate < reference->birthDate;
    const char *word = *other.male ? (older ? "兄" : "弟") : (older ? "姉" : "妹");
    return text(prefix) + text(word);
}

// 1100 … 1900 and 2100 … 2900: a partner of a parent's other partner; 1101 … 2909 (units
// 1 … 9): a child of such a couple. The thousands say whose side: 1 the father's.
bool isPartnersPartner(int code) { return code >= 1100 && code <= 2900 && code % 100 == 0; }
bool isChildOfPartnersPartner(int code) { return code >= 1101 && code <= 2999 && code % 100 >= 1 && code % 100 <= 9; }
bool onFathersSide(int code) { return code < 2000; }

QString greatGrandparent(int code, const char *fatherSide, const char *motherSide)
{
    // Unit 1 is the great-grandfather and any other unit the great-grandmother; hundreds 3 and 4
    // are the father's side, so 501 gives "母方曽祖父" and 302 gives "父方曽祖母".
    const bool male = code % 100 == 1;
    return text(code / 100 <= 4 ? fatherSide : motherSide) + text(male ? "祖父" : "祖母");
}

QString seenFromChild(const Person &p, const Person *reference)
{
    const int code = p.castSel;
    if (isChildGeneration(code))
        return sibling(p, reference, "");
    if (code == Father)
        return text("父");
    if (code == Mother)
        return text("母");
    if (isFathersSibling(code))
        return bySex(p, "おじ", "おば", "父のきょうだい");
    if (isMothersSibling(code))
        return bySex(p, "おじ", "おば", "母のきょうだい");
    if (isFathersOtherWife(code))
        return text("父の配偶者");
    if (isMothersOtherHusband(code))
        return text("母の配偶者");
    if (isChildOfFathersOtherWife(code))
        return sibling(p, reference, "異母");
    if (isChildOfMothersOtherHusband(code))
        return sibling(p, reference, "異父");
    // The grandparents are exact codes: 300 and 400 are the father's father and mother, 500 and
    // 600 the mother's.
    if (code == 300 || code == 400 || code == 500 || code == 600)
        return text(code == 300 ? "父方祖父" : code == 400 ? "父方祖母" : code == 500 ? "母方祖父" : "母方祖母");
    if (isGreatGrandparent(code))
        return greatGrandparent(code, "父方曽", "母方曽");
    if (isPartnersPartner(code))
        return text(onFathersSide(code) ? "父の配偶者の配偶者" : "母の配偶者の配偶者");
    if (isChildOfPartnersPartner(code))
        return text(onFathersSide(code) ? "父の配偶者の子" : "母の配偶者の子");
    // Any code that none of the tests above claims reads as unknown.
    return text("続柄不明");
}

// The father (or, mirrored, the mother) as the central person: the codes still say where
// each person stands to the central child, and are read through the parent.
QString seenFromParent(const Person &p, const Person *reference, bool fromFather)
{
    const int code = p.castSel;
    const char *partner = fromFather ? "妻" : "夫";
    // own(fathers) is true when the code lies on the viewing parent's side; the other side is
    // named through the partner, so from the mother code 300 gives "夫の父".
    const auto own = [&](bool fathers) { return fathers == fromFather; };
    const auto partners = [&](const char *what) { return text(partner) + text("の") + text(what); };
    if (isChildGeneration(code))
        return text("子");
    if (code == Father || code == Mother)
        return own(code == Father) ? text("続柄不明") : text(partner);
    if (isFathersSibling(code) || isMothersSibling(code))
        return own(isFathersSibling(code)) ? sibling(p, reference, "") : partners("きょうだい");
    if (isFathersOtherWife(code) || isMothersOtherHusband(code))
        return own(isFathersOtherWife(code)) ? text("配偶者") : partners("配偶者");
    if (isChildOfFathersOtherWife(code) || isChildOfMothersOtherHusband(code))
        return own(isChildOfFathersOtherWife(code)) ? text("子") : partners("子");
    if (code == 300 || code == 400 || code == 500 || code == 600) {
        const bool male = code == 300 || code == 500;
        const char *parent = male ? "父" : "母";
        return own(code <= 400) ? text(parent) : partners(parent);
    }
    if (isGreatGrandparent(code)) {
        // From the father, 301 gives grandparent 3 on his own side and paternal, so "父方祖父"; from
        // the mother, the same code gives "夫の祖父".
        const int grandparent = code / 100; // 3 … 6
        if (!own(grandparent <= 4))
            return partners(code % 100 == 1 ? "祖父" : "祖母");
        // The parent's own grandparents: those of its father (300, 500) are 父方.
        const bool paternal = grandparent == 3 || grandparent == 5;
        return text(paternal ? "父方" : "母方") + text(code % 100 == 1 ? "祖父" : "祖母");
    }
    if (isPartnersPartner(code))
        return own(onFathersSide(code)) ? text("配偶者の配偶者") : partners("配偶者の配偶者");
    if (isChildOfPartnersPartner(code))
        return own(onFathersSide(code)) ? text("配偶者の子") : partners("配偶者の子");
    return text("続柄不明");
}

} // namespace

Roles derive(const std::vector<Person> &persons)
{
    Roles result;
    // The reference: the one person marked central, where the codes lead from it.
    const Person *reference = nullptr;
    Viewpoint viewpoint = Viewpoint::Child;
    std::vector<const Person *> marked;
    for (const Person &p : persons)
        if (p.central)
            marked.push_back(&p);
    // A single MAIN mark on a child-generation, father or mother code makes that person the
    // reference, and its code sets the viewpoint.
    if (marked.size() == 1 &&
        (isChildGeneration(marked[0]->castSel) || marked[0]->castSel == Father || marked[0]->castSel == Mother)) {
        reference = marked[0];
        viewpoint = reference->castSel == Father   ? Viewpoint::Father
                    : reference->castSel == Mother ? Viewpoint::Mother
                                                   : Viewpoint::Child;
    } else {
        // Otherwise the first marked child-generation person serves, or else the first
        // child-generation person in list order. With neither, the reference stays null and nobody
        // reads "本人".
        result.fromCentralChild = true;
        for (const Person *p : marked)
            if (!reference && isChildGeneration(p->castSel))
                reference = p;
        for (const Person &p : persons)
            if (!reference && isChildGeneration(p.castSel))
                reference = &p;
    }

    int related = 0;
    for (const Person &p : persons) {
        if (&p == reference) {
            result.roles.push_back(text("本人"));
        } else if (p.castSel == OtherRelated) {
            const QString stored = p.storedRelationship.trimmed();
            // Each OtherRelated person without stored text takes the next number in list order:
            // 関係者1, 関係者2.
            result.roles.push_back(stored.isEmpty() ? text("関係者%1").arg(++related) : stored);
        } else if (viewpoint == Viewpoint::Child) {
            result.roles.push_back(seenFromChild(p, reference));
        } else {
            result.roles.push_back(seenFromParent(p, reference, viewpoint == Viewpoint::Father));
        }
    }

    // Two persons who would read the same are told apart by their order.
    QHash<QString, int> count;
    // Every role is counted first, then only roles counted more than once get a suffix in list
    // order: two "弟" become "弟1" and "弟2", while a lone "父" stays bare.
    for (const QString &role : result.roles)
        ++count[role];
    QHash<QString, int> seen;
    for (QString &role : result.roles)
        if (count.value(role) > 1)
            role += QString::number(++seen[role]);
    return result;
}

} // namespace Kinship
