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
inline bool isGreatGrandparent(int code)
{
    switch (code) {
    case 301: case 302: case 401: case 402: case 501: case 502: case 601: case 602:
        return true;
    default:
        return false;
    }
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
