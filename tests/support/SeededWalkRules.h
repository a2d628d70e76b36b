#pragma once

// The seeded walk's rules, what a check found broken, and the values a step
// draws (SeededWalk.h is the one include).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <random>
#include <vector>

namespace orvo::test {

// ---------------------------------------------------------------- rules

enum class WalkRule {
    once = 1,
    shownIsTrue,
    nothingLost,
    inputKept,
    settles,
    saysWhy,
    steady,
    // A change the screen showed done (its answer reached the console) is
    // never offered back as unfinished, pending or needing a check.
    doneStaysDone,
    // A summary that counts failures says why they failed and what is left to do.
    summarySaysWhy,
    // A refusal shows the service's reason where it gave one.
    refusalSaysWhy,
};

inline const char *walkRuleName(WalkRule rule)
{
    switch (rule) {
    case WalkRule::once: return "Once";
    case WalkRule::shownIsTrue: return "Shown is true";
    case WalkRule::nothingLost: return "Nothing lost";
    case WalkRule::inputKept: return "Input kept";
    case WalkRule::settles: return "Settles";
    case WalkRule::saysWhy: return "Says why";
    case WalkRule::steady: return "Steady";
    case WalkRule::doneStaysDone: return "Done stays done";
    case WalkRule::summarySaysWhy: return "A summary says why";
    case WalkRule::refusalSaysWhy: return "A refusal says why";
    }
    return "?";
}

// What a check found broken, step by step.
class WalkChecks
{
public:
    struct Failure
    {
        WalkRule rule;
        QString what;
    };

    void expect(WalkRule rule, bool holds, const QString &what)
    {
        if (!holds)
            m_failures.push_back({rule, what});
    }
    void fail(WalkRule rule, const QString &what) { m_failures.push_back({rule, what}); }
    bool empty() const { return m_failures.empty(); }
    const std::vector<Failure> &failures() const { return m_failures; }
    bool broke(WalkRule rule) const
    {
        for (const Failure &f : m_failures) {
            if (f.rule == rule)
                return true;
        }
        return false;
    }

private:
    std::vector<Failure> m_failures;
};

// ---------------------------------------------------------------- values

// A step's own generators: the seed and the step's index, one for which step
// it is and one for its values, so a replayed trace draws what the walk drew.
class WalkRandom
{
public:
    WalkRandom(std::uint64_t seed, std::uint64_t step)
        : m_engine(seed * 0x9E3779B97F4A7C15ull + step * 0xBF58476D1CE4E5B9ull + 1)
    {
    }
    // 0 ≤ n < bound (0 when bound ≤ 0).
    int below(int bound)
    {
        if (bound <= 0)
            return 0;
        return int(std::uniform_int_distribution<int>(0, bound - 1)(m_engine));
    }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T &pick(const std::vector<T> &from)
    {
        return from.at(std::size_t(below(int(from.size()))));
    }

private:
    std::mt19937_64 m_engine;
};

// Values for the fields a write sends: the kinds that broke writes before.
namespace walk_values {

// Texts a field may be given. `limit` counts characters (0: none); `mayBeEmpty`
// whether an empty value is allowed.
inline QString text(WalkRandom &random, int limit = 0, bool mayBeEmpty = true)
{
    static const QStringList kinds{
        QStringLiteral("Rose & Thorn"),
        QStringLiteral("<b>x</b>"),
        QStringLiteral("Café Éloïse — naïve"),
        QStringLiteral("Shoot 📸 day ✨"),
        QStringLiteral("  padded both sides  "),
        QStringLiteral("Ana \"Lis\" O'Neil"),
        QStringLiteral("Line one\nline two"),
        QStringLiteral("Ödön Zsámbéki"),
        QStringLiteral("日本語のテキスト"),
        QStringLiteral("plain"),
    };
    const int draw = random.below(kinds.size() + (limit > 0 ? 2 : 0) + (mayBeEmpty ? 1 : 0));
    if (draw < kinds.size()) {
        QString value = kinds.at(draw);
        return limit > 0 ? value.left(limit) : value;
    }
    if (limit > 0 && draw == kinds.size())
        return QString(limit, QChar(u'é')); // exactly the limit
    if (limit > 0 && draw == kinds.size() + 1)
        return QString(limit + 1, QChar(u'a')); // one past it
    return QString();
}

// A name-like text that is never blank (a field that must be filled).
inline QString name(WalkRandom &random, int limit = 0)
{
    QString value = text(random, limit, false);
    if (value.trimmed().isEmpty())
        value = QStringLiteral("Named");
    return value;
}

// A day across a year end, a leap day, a zone's change.
inline QDate date(WalkRandom &random)
{
    static const std::vector<QDate> days{QDate(2031, 12, 31), QDate(2032, 1, 1),  QDate(2032, 2, 29),
                                         QDate(2031, 3, 30),  QDate(2031, 10, 26), QDate(2031, 6, 15),
                                         QDate(2031, 3, 9),   QDate(2031, 11, 2)};
    return random.pick(days);
}

inline QTime time(WalkRandom &random)
{
    static const std::vector<QTime> times{QTime(0, 0), QTime(23, 59), QTime(2, 30), QTime(6, 45), QTime(12, 0),
                                          QTime(18, 15)};
    return random.pick(times);
}

// Zones a production moves across.
inline QString zone(WalkRandom &random)
{
    static const QStringList zones{QStringLiteral("Europe/Paris"), QStringLiteral("America/New_York"),
                                   QStringLiteral("Asia/Tokyo"), QStringLiteral("Australia/Sydney"),
                                   QStringLiteral("UTC")};
    return zones.at(random.below(zones.size()));
}

inline QString phone(WalkRandom &random)
{
    static const QStringList phones{QStringLiteral("+33 6 12 00 00 01"), QStringLiteral("+1 (212) 555-0142"),
                                    QStringLiteral("  +44 20 7946 0958  "), QString()};
    return phones.at(random.below(phones.size()));
}

inline QString email(WalkRandom &random)
{
    static const QStringList emails{QStringLiteral("ana@example.test"), QStringLiteral("  mia+set@example.test "),
                                    QStringLiteral("émile@example.test"), QString()};
    return emails.at(random.below(emails.size()));
}

} // namespace walk_values


} // namespace orvo::test
