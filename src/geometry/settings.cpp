#include <trivolex/geometry.h>
#include <trivolex/settings.h>

#include <cwchar>
#include <iterator>

namespace Trivolex {

constinit double gEpsAbs = 1e-6;
constinit double gEpsNor = 1e-10;
constinit double gEpsAbsSqrd = sqr(1e-6);
constinit double gEpsNorSqrd = sqr(1e-10);
constinit Color gDefaultColor = 1;

namespace {

constinit double gMaxEpsAbs = 0;  // 0 for no bound

}  // namespace

void setEpsAbs(double epsilon) {
    throwUnless(epsilon > 0 && isValidReal(epsilon), eEpsilonMustBePositive);
    gEpsAbs = gMaxEpsAbs != 0 ? std::min(epsilon, gMaxEpsAbs) : epsilon;
    gEpsAbsSqrd = sqr(gEpsAbs);
}

void setEpsNor(double epsilon) {
    throwUnless(epsilon > 0 && isValidReal(epsilon), eEpsilonMustBePositive);
    gEpsNor = epsilon;
    gEpsNorSqrd = sqr(gEpsNor);
}

void setMaxEpsAbs(double bound) {
    throwUnless(bound >= 0 && isValidReal(bound), eEpsilonMustBePositive);
    gMaxEpsAbs = bound;
    setEpsAbs(gEpsAbs);
}

void adjustEpsAbsByObject(const Interval3d& box) {
    if (box.isNull()) return;
    double reach = 0;
    for (int axis = 0; axis < 3; ++axis) reach = std::max({reach, std::abs(box.lo[axis]), std::abs(box.hi[axis])});
    if (gEpsNor * reach > gEpsAbs) setEpsAbs(gEpsNor * reach);
}

const wchar_t* errorString(ErrorCode code) {
    switch (code) {
#define TRIVOLEX_NAME(name, value) \
    case name: return L"" #name;
        TRIVOLEX_ERROR_CODES(TRIVOLEX_NAME)
#undef TRIVOLEX_NAME
    }
    static wchar_t number[20];
    std::swprintf(number, std::size(number), L"%d", static_cast<int>(code));
    return number;
}

}  // namespace Trivolex
