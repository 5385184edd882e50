/*
 * Turns a dictionary's locale into a language number and into a readable name. Both functions
 * first pass the locale through normalized(), so "de_DE" and "de-DE" are treated alike. The number
 * comes from the fixed table kLcids and the name from QLocale, so a locale can have a proper name
 * and still fall back to 1033.
 */
#include "spelling/LanguageIds.h"

#include <QLocale>

namespace lrvzq {

namespace {

struct LcidEntry
{
    const char *locale;
    int lcid;
};

// The first entry of a language is the one its two letters fall back to.
constexpr LcidEntry kLcids[] = {
    {"af-ZA", 1078},      {"ar-SA", 1025},      {"ar-EG", 3073},      {"az-Latn-AZ", 1068},
    {"be-BY", 1059},      {"bg-BG", 1026},      {"bn-IN", 1093},      {"br-FR", 1150},
    {"bs-Latn-BA", 5146}, {"ca-ES", 1027},      {"cs-CZ", 1029},      {"cy-GB", 1106},
    {"da-DK", 1030},      {"de-DE", 1031},      {"de-CH", 2055},      {"de-AT", 3079},
    {"de-LU", 4103},      {"de-LI", 5127},      {"el-GR", 1032},      {"en-US", 1033},
    {"en-GB", 2057},      {"en-AU", 3081},      {"en-CA", 4105},      {"en-NZ", 5129},
    {"en-IE", 6153},      {"en-ZA", 7177},      {"en-IN", 16393},     {"es-ES", 3082},
    {"es-MX", 2058},      {"es-AR", 11274},     {"et-EE", 1061},      {"eu-ES", 1069},
    {"fa-IR", 1065},      {"fi-FI", 1035},      {"fo-FO", 1080},      {"fr-FR", 1036},
    {"fr-BE", 2060},      {"fr-CA", 3084},      {"fr-CH", 4108},      {"fr-LU", 5132},
    {"fy-NL", 1122},      {"ga-IE", 2108},      {"gd-GB", 1169},      {"gl-ES", 1110},
    {"gu-IN", 1095},      {"he-IL", 1037},      {"hi-IN", 1081},      {"hr-HR", 1050},
    {"hu-HU", 1038},      {"hy-AM", 1067},      {"id-ID", 1057},      {"is-IS", 1039},
    {"it-IT", 1040},      {"it-CH", 2064},      {"ja-JP", 1041},      {"ka-GE", 1079},
    {"kk-KZ", 1087},      {"kn-IN", 1099},      {"ko-KR", 1042},      {"lb-LU", 1134},
    {"lt-LT", 1063},      {"lv-LV", 1062},      {"mi-NZ", 1153},      {"mk-MK", 1071},
    {"ml-IN", 1100},      {"mn-MN", 1104},      {"mr-IN", 1102},      {"ms-MY", 1086},
    {"mt-MT", 1082},      {"nb-NO", 1044},      {"ne-NP", 1121},      {"nl-NL", 1043},
    {"nl-BE", 2067},      {"nn-NO", 2068},      {"oc-FR", 1154},      {"pa-IN", 1094},
    {"pl-PL", 1045},      {"pt-BR", 1046},      {"pt-PT", 2070},      {"rm-CH", 1047},
    {"ro-RO", 1048},      {"ru-RU", 1049},      {"sk-SK", 1051},      {"sl-SI", 1060},
    {"sq-AL", 1052},      {"sr-Latn-CS", 2074}, {"sr-Cyrl-CS", 3098}, {"sv-SE", 1053},
    {"sv-FI", 2077},      {"sw-KE", 1089},      {"ta-IN", 1097},      {"te-IN", 1098},
    {"th-TH", 1054},      {"tr-TR", 1055},      {"uk-UA", 1058},      {"ur-PK", 1056},
    {"uz-Latn-UZ", 1091}, {"vi-VN", 1066},      {"zh-CN", 2052},      {"zh-TW", 1028},
    {"zu-ZA", 1077},
};

QString normalized(const QString &locale)
{
    // " de_DE " becomes "de-DE", the form used in the table; letter case stays and is ignored by
    // the table comparisons.
    QString s = locale.trimmed();
    s.replace(QLatin1Char('_'), QLatin1Char('-'));
    return s;
}

} // namespace

int languageIdForLocale(const QString &locale)
{
    const QString wanted = normalized(locale);
    // The whole table is tried for a full match before the fallback: "de_AT" gives 3079, where the
    // two-letter search alone would stop at de-DE with 1031.
    for (const LcidEntry &e : kLcids) {
        if (wanted.compare(QLatin1String(e.locale), Qt::CaseInsensitive) == 0)
            return e.lcid;
    }
    // "de-BE" is not in the table, so "de" finds de-DE first and gives 1031. An empty or
    // one-letter locale skips this search and ends at 1033.
    const QString language = wanted.left(2);
    if (language.size() == 2) {
        for (const LcidEntry &e : kLcids) {
            if (QLatin1String(e.locale).left(2).compare(language, Qt::CaseInsensitive) == 0)
                return e.lcid;
        }
    }
    return 1033;
}

QString languageDisplayName(const QString &locale)
{
    const QLocale l(normalized(locale));
    // QLocale falls back to the C locale for a name it cannot interpret. The text is then returned
    // as it came in, not normalized.
    if (l.language() == QLocale::C || l.nativeLanguageName().isEmpty())
        return locale;
    // Without a territory name the language stands alone instead of being followed by empty
    // brackets.
    const QString territory = l.nativeTerritoryName();
    if (territory.isEmpty())
        return l.nativeLanguageName();
    return l.nativeLanguageName() + QStringLiteral(" (") + territory + QLatin1Char(')');
}

} // namespace lrvzq
