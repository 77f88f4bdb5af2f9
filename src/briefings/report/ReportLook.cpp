#include "briefings/report/ReportLook.h"

#include <array>

namespace dunmar {

namespace {

struct ReportShade {
    const char *name;
    QRgb normal;
    QRgb plain;
};

// In the order of ReportColor.
constexpr std::array<ReportShade, 20> reportShades{{
    {"page", qRgb(22, 24, 38), qRgb(14, 20, 33)},
    {"card", qRgb(27, 29, 41), qRgb(20, 27, 42)},
    {"primary", qRgb(231, 229, 254), qRgb(221, 231, 251)},
    {"secondary", qRgb(178, 182, 202), qRgb(170, 180, 198)},
    {"tertiary", qRgb(147, 151, 171), qRgb(134, 145, 166)},
    {"dim", qRgb(133, 137, 156), qRgb(124, 134, 156)},
    {"bright", qRgb(245, 244, 255), qRgb(240, 244, 252)},
    {"rule", qRgb(52, 55, 68), qRgb(44, 55, 76)},
    {"chip", qRgb(36, 38, 56), qRgb(26, 35, 54)},
    {"green", qRgb(143, 209, 164), qRgb(127, 199, 155)},
    {"accent", qRgb(145, 132, 217), qRgb(92, 134, 216)},
    {"lilac", qRgb(198, 176, 245), qRgb(172, 164, 236)},
    {"amber", qRgb(242, 184, 128), qRgb(227, 174, 114)},
    {"coral", qRgb(235, 164, 151), qRgb(232, 147, 131)},
    {"separator", qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {"strong", qRgb(233, 233, 237), qRgb(232, 236, 243)},
    {"onStrong", qRgb(20, 16, 44), qRgb(8, 16, 36)},
    {"raised", qRgb(41, 43, 58), qRgb(30, 40, 60)},
    {"badge", qRgb(66, 58, 106), qRgb(34, 50, 90)},
    {"badgeInk", qRgb(210, 206, 253), qRgb(185, 204, 244)},
}};

} // namespace

QColor reportColor(ReportColor color, bool plain)
{
    const ReportShade &s = reportShades[size_t(color)];
    QColor c = QColor::fromRgb(plain ? s.plain : s.normal);
    if (color == ReportColor::Separator)
        c.setAlphaF(0.06f);
    return c;
}

QString reportColorName(ReportColor color)
{
    return QString::fromLatin1(reportShades[size_t(color)].name);
}

QColor ReportLook::tone(const QString &name, bool plain) const
{
    for (size_t i = 0; i < reportShades.size(); ++i)
        if (name == QLatin1String(reportShades[i].name))
            return reportColor(ReportColor(i), plain);
    return reportColor(ReportColor::Tertiary, plain);
}

} // namespace dunmar
