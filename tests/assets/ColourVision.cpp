// The deficiency views use the full-severity matrices of Machado, Oliveira and Fernandes
// (2009), applied to linear RGB; CIEDE2000 follows Sharma, Wu and Dalal's formulation.
#include "ColourVision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Each row mixes linear red, green and blue into one output channel. The rows of all three
// matrices sum to 1 within rounding, so greys pass through unchanged.
const Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                               {0.280085, 0.672501, 0.047413},
                               {-0.011820, 0.042940, 0.968881}}};
const Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
const Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};

// Takes a channel on the 0 to 255 scale, fractions included, and gives linear light from 0 to 1.
// Dark values use the straight part: 10 is 0.039 of full scale and becomes about 0.003.
double linear(double c8) {
    double c = c8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Both branches give 6/29 at e, so the curve has no jump. At t = 0 the result is 16/116, which
// brings the lightness of black out as 0.
double labF(double t) {
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}

double hueDeg(double b, double a) {
    if (a == 0 && b == 0) return 0;
    double h = std::atan2(b, a) * 180.0 / std::numbers::pi;
    return h < 0 ? h + 360.0 : h;
}

} // namespace

// The block colour test loops over this list, so a View left out of it would go unmeasured.
const std::vector<ColourVision::View>& ColourVision::views() {
    static const std::vector<View> all = {View::Normal, View::Deuteranopia, View::Protanopia,
                                          View::Tritanopia, View::Greyscale};
    return all;
}

std::string ColourVision::name(View v) {
    switch (v) {
    case View::Normal:
        return "normal vision";
    case View::Deuteranopia:
        return "deuteranopia";
    case View::Protanopia:
        return "protanopia";
    case View::Tritanopia:
        return "tritanopia";
    default:
        return "greyscale";
    }
}

ColourVision::Lab ColourVision::seen(std::array<double, 3> srgb, View v) {
    std::array<double, 3> rgb = {linear(srgb[0]), linear(srgb[1]), linear(srgb[2])};
    const Matrix* m = v == View::Deuteranopia ? &kDeuteranopia
                      : v == View::Protanopia ? &kProtanopia
                      : v == View::Tritanopia ? &kTritanopia
                                              : nullptr;
    if (m) {
        std::array<double, 3> out{};
        // Every row needs the unmixed rgb, hence the separate out. Saturated colours can leave the
        // range: pure red under tritanopia gives 1.26 for red and -0.08 for green, clamped to 1
        // and 0.
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp((*m)[i][0] * rgb[0] + (*m)[i][1] * rgb[1] + (*m)[i][2] * rgb[2],
                                0.0, 1.0);
        rgb = out;
    }
    double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    // The luminance weights sum to 1, so the y computed again below keeps its value and only the
    // hue is lost.
    if (v == View::Greyscale) rgb = {y, y, y};
    double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
    y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
    double fx = labF(x / 0.95047), fy = labF(y), fz = labF(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ColourVision::deltaE2000(const Lab& p, const Lab& q) {
    double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches a for dull colours: g is 0.5 at zero chroma and falls towards 0 as chroma grows
    // well past 25.
    double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    double h1 = hueDeg(p.b, a1), h2 = hueDeg(q.b, a2);

    double dL = q.l - p.l, dC = c2p - c1p;
    double dh = 0;
    // A grey has no hue, so dh stays 0 if either chroma is 0. Otherwise the shorter way round is
    // taken: from 350 to 10 is -340, which becomes 20.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));

    double lMean = (p.l + q.l) / 2.0, cMean = (c1p + c2p) / 2.0;
    // With a grey on one side the plain sum stays, which is the other colour's hue because hueDeg
    // gives 0 for grey. Otherwise the mean lies on the shorter arc: 10 and 200 give 285, 350 and
    // 20 give 5.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360)
            hMean = (h1 + h2 + 360) / 2.0;
        else
            hMean = (h1 + h2 - 360) / 2.0;
    }
    double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) +
               0.32 * std::cos(rad(3 * hMean + 6)) - 0.20 * std::cos(rad(4 * hMean - 63));
    double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    double cMeanP7 = std::pow(cMean, 7.0);
    double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    double sc = 1 + 0.045 * cMean, sh = 1 + 0.015 * cMean * t;
    // Ties chroma and hue together, most strongly for blues near hue 275. Its size stays below 2 *
    // sin(60), about 1.73; under 2, the sum in the root cannot go negative.
    double rt = -std::sin(rad(2 * dTheta)) * rc;
    double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

} // namespace assets
