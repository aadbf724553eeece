#include "dates/DateText.h"

#include "Errors.h"
#include "dates/Age.h"
#include "dates/JapaneseEra.h"

#include <QRegularExpression>

#include <array>

namespace DateText {

namespace {

struct Era {
    QChar initial;
    const char16_t *name;
    int firstYear; // the Western year of the era's first year
    int firstMonth;
    int firstDay;
    QDate begins() const { return {firstYear, firstMonth, firstDay}; }
};

// The five modern eras and their first days, as ICU's Japanese calendar (see JapaneseEra)
// has them, so that reading and showing agree on which era a day belongs to.
constexpr std::array<Era, 5> Eras{{
    {u'M', u"明治", 1868, 9, 8},
    {u'T', u"大正", 1912, 7, 30},
    {u'S', u"昭和", 1926, 12, 25},
    {u'H', u"平成", 1989, 1, 8},
    {u'R', u"令和", 2019, 5, 1},
}};

// A day of the era, or of a later year counted on past its end (H32 = 2020), as Japanese
// offices write them; a day before the era began (R1/1/1 was 平成31年) is no date of it.
std::optional<QDate> eraDate(const Era &era, int year, int month, int day)
{
    const QDate date(era.firstYear + year - 1, month, day);
    if (!date.isValid() || date < era.begins())
        return std::nullopt;
    return date;
}

const Era *eraByInitial(QChar initial)
{
    for (const Era &era : Eras)
        if (era.initial == initial.toUpper())
            return &era;
    return nullptr;
}

const Era *eraByName(const QString &name)
{
    for (const Era &era : Eras)
        if (name == QString::fromUtf16(era.name))
            return &era;
    return nullptr;
}

std::optional<QDate> make(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

int number(const QString &text) { return text == QStringLiteral("元") ? 1 : text.toInt(); }

} // namespace

std::optional<QDate> parse(const QString &text)
{
    // Full-width digits, letters, slashes and hyphens become their ASCII forms.
    const QString input = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (input.isEmpty())
        return std::nullopt;

    static const QRegularExpression western(QStringLiteral(R"(^(\d{4})[/\-.](\d{1,2})(?:[/\-.](\d{1,2}))?$)"));
    static const QRegularExpression westernKanji(QStringLiteral(R"(^(\d{4})年(\d{1,2})月(?:(\d{1,2})日)?$)"));
    static const QRegularExpression initial(
        QStringLiteral(R"(^([MTSHRmtshr])(\d{1,2})[/\-.](\d{1,2})(?:[/\-.](\d{1,2}))?$)"));
    static const QRegularExpression eraKanji(
        QStringLiteral(R"(^(明治|大正|昭和|平成|令和)(元|\d{1,2})年(\d{1,2})月(?:(\d{1,2})日)?$)"));

    const auto day = [](const QRegularExpressionMatch &match, int group) {
        return match.captured(group).isEmpty() ? 1 : match.captured(group).toInt();
    };
    for (const QRegularExpression *form : {&western, &westernKanji}) {
        if (const auto match = form->match(input); match.hasMatch())
            return make(match.captured(1).toInt(), match.captured(2).toInt(), day(match, 3));
    }
    if (const auto match = initial.match(input); match.hasMatch()) {
        const Era *era = eraByInitial(match.captured(1).at(0));
        const int year = number(match.captured(2));
        if (!era || year < 1)
            return std::nullopt;
        return eraDate(*era, year, match.captured(3).toInt(), day(match, 4));
    }
    if (const auto match = eraKanji.match(input); match.hasMatch()) {
        const Era *era = eraByName(match.captured(1));
        const int year = number(match.captured(2));
        if (!era || year < 1)
            return std::nullopt;
        return eraDate(*era, year, match.captured(3).toInt(), day(match, 4));
    }
    return std::nullopt;
}

QDate fieldDate(const QString &text, const QString &fieldLabel)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const auto date = parse(trimmed);
    if (!date)
        throw InputError(QStringLiteral("%1「%2」は正しい日付ではありません。yyyy/mm/dd の形で入力してください。")
                             .arg(fieldLabel, trimmed));
    return *date;
}

QString eraText(const QDate &date)
{
    // Before 明治 the Western year says more than an old era's name would.
    if (date.isValid() && date < Eras.front().begins())
        return QString::number(date.year());
    const JapaneseEra::EraYear era = JapaneseEra::eraYearOf(date);
    if (era.era.isEmpty())
        return {};
    return era.era.left(1) + QString::number(era.year);
}

QStringList yearTable(const QDateTime &first, bool descending, int rowCount, bool withAges, const QDate &today)
{
    QStringList rows;
    QDateTime d = first;
    for (int i = 0; i < rowCount; ++i) {
        QString row = QStringLiteral("%1 ⇒ %2").arg(d.date().year()).arg(eraText(d.date()));
        if (withAges) {
            const QString age = QString::number(ageInYears(d, today.startOfDay())) + QStringLiteral("歳");
            row = QStringLiteral("%1 %2").arg(row.leftJustified(12), age);
        }
        rows << row;
        // Calendar months: 29 February becomes 28 February in a common year.
        d = d.addMonths(descending ? -12 : 12);
    }
    return rows;
}

} // namespace DateText
