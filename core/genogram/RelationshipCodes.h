#pragma once

// The relationship position codes (CAST_SEL) and how the drawings group them.
namespace RelationshipCodes {

constexpr int OtherRelated = -1;
constexpr int Father = 100;
constexpr int Mother = 200;

inline bool endsInZero(int code) { return code % 10 == 0; }
inline bool isChildGeneration(int code) { return code >= 0 && code <= 99; }
inline bool isFathersSibling(int code) { return code >= 101 && code <= 109; }
inline bool isMothersSibling(int code) { return code >= 201 && code <= 209; }
inline bool isFathersOtherWife(int code) { return code >= 110 && code <= 190 && endsInZero(code); }
inline bool isMothersOtherHusband(int code) { return code >= 210 && code <= 290 && endsInZero(code); }
inline bool isChildOfFathersOtherWife(int code) { return code >= 111 && code <= 199 && !endsInZero(code); }
inline bool isChildOfMothersOtherHusband(int code) { return code >= 211 && code <= 299 && !endsInZero(code); }
inline bool isFathersParent(int code) { return code == 300 || code == 400; }
inline bool isMothersParent(int code) { return code == 500 || code == 600; }
// 301, 302, 401, 402, 501, 502, 601, 602: the father (+1) and mother (+2) of a grandparent.
inline bool isGreatGrandparent(int code)
{
    const int grandparent = code / 100;
    const int parent = code % 100;
    return grandparent >= 3 && grandparent <= 6 && (parent == 1 || parent == 2);
}

// A descendant carries a custody mark: the child generation, the children of other
// partners and of their couples.
inline bool isDescendant(int code)
{
    const bool range = (code >= 0 && code <= 99) || (code >= 111 && code <= 199) || (code >= 211 && code <= 299) ||
                       (code >= 1001 && code <= 2999);
    return range && (code == 0 || !endsInZero(code));
}

} // namespace RelationshipCodes
