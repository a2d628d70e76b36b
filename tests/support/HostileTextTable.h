#pragma once

// Every screen, sheet and document given the world's text in every data field
// it shows: a 300-character line with spaces, a 240-character unbroken run,
// Arabic and Hebrew, a 55-character Japanese title, combining marks and emoji
// sequences. A row builds its screen in a window with one sample set's texts
// in its records (one window per screen and set), and the table looks at it
// at the screen's smallest and its default size: no page wider than its pane
// unless it scrolls sideways by design, cut text ends in "…", right-to-left
// text starts at the leading edge (the console's left) in labels and fields, a field holding a text
// longer than itself shows the text's start, Arabic keeps its
// letters joined, and every control beside a text stays in view. Pictures of
// each set at the default size go to screenshots/hostile/, both themes.

#include "design/kit/WrappingLabel.h"
#include "design/table/PaintedTable.h"
#include "design/theme/ThemeManager.h"
#include "support/Census.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvo::test {

// One kind of hostile text the table gives a screen's fields.
struct HostileSample
{
    const char *name;
    QString text;
};

inline QString hostileLongLine()
{
    QString line;
    while (line.size() < 300)
        line += QStringLiteral("Maison Verrier communications ");
    return line.left(300).trimmed() + u'.';
}

inline QString hostileUnbrokenRun()
{
    return QString(240, u'W');
}

// Sets of samples, each given to one window of a screen: the long texts, and
// the scripts and sequences.
struct HostileTextSet
{
    const char *name;
    std::vector<HostileSample> samples;
};

inline const std::vector<HostileTextSet> &hostileTextSets()
{
    static const std::vector<HostileTextSet> sets{
        {"Long", {{"a 300-character line", hostileLongLine()}, {"a 240-character unbroken run", hostileUnbrokenRun()}}},
        {"Scripts",
         {{"Arabic", QString::fromUtf8("مؤسسة الفنون المعاصرة في الدار البيضاء")},
          {"Hebrew", QString::fromUtf8("סטודיו לעיצוב אופנה בתל אביב")},
          {"a 55-character Japanese title",
           QString::fromUtf8("東京現代美術館特別展覧会のための撮影準備と衣装合わせの詳細な予定表および連絡先一覧表です")
               .left(55)},
          {"combining marks", QString::fromUtf8("Ame\u0301lie Zoe\u0308 Nguye\u0302\u0303n")},
          {"emoji sequences", QString::fromUtf8("Studio \U0001F469\u200D\U0001F3A8 \U0001F1EB\U0001F1F7 \U0001F44B\U0001F3FD")}}},
    };
    return sets;
}

// The text a set gives a screen's `field`-th data field: its samples in turn.
inline QString hostileText(const HostileTextSet &set, int field)
{
    return set.samples.at(std::size_t(field) % set.samples.size()).text;
}

// A row maker's texts for the records it fills: each field the set's next
// sample, so the screen's fields hold every sample between them.
class HostileFields
{
public:
    explicit HostileFields(const HostileTextSet &set) : m_set(set) {}
    QString next() { return hostileText(m_set, m_field++); }
    // The record's fields under these keys, each the next sample.
    void fill(QJsonObject &record, std::initializer_list<const char *> keys)
    {
        for (const char *key : keys)
            record.insert(QLatin1String(key), next());
    }
    // The same in a record the record holds under `key`.
    void fillWithin(QJsonObject &record, const char *key, std::initializer_list<const char *> keys)
    {
        QJsonObject inner = record.value(QLatin1String(key)).toObject();
        fill(inner, keys);
        record.insert(QLatin1String(key), inner);
    }

private:
    const HostileTextSet &m_set;
    int m_field = 0;
};

// A fault of another developer's screen the table finds: reported (a skip
// with the description), not failed, until the owner fixes it.
struct HostileKnownFault
{
    const char *set; // the sample set, or nullptr for every set
    const char *description;
    // Only the fault lines holding these words are reported (at the given
    // width, when one is): the screen's other faults still fail.
    const char *line = nullptr;
    int width = 0;
};

struct HostileTextRow
{
    const char *name;
    // Builds the screen in `window` with the set's texts in every data field
    // it shows (the i-th field `hostileText(set, i)`), read from the stand-in
    // as the screen reads them, and answers it (null when it did not come).
    std::function<QWidget *(QWidget &window, const HostileTextSet &set)> open;
    // The window's smallest size for the screen, and its default.
    QSize smallest{960, 600};
    QSize standard{1280, 800};
    // Object names of scroll areas that scroll sideways by design.
    QStringList sideways;
    std::vector<HostileKnownFault> knownFaults;
};

namespace hostile_detail {

inline bool hasArabic(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

inline QString nameOf(const QWidget &w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(&w); b && !b->text().isEmpty())
        return QStringLiteral("[%1]").arg(b->text().left(40));
    // A label's name too, when it has one: its text alone rarely says which it is.
    if (const auto *l = qobject_cast<const QLabel *>(&w); l && !l->text().isEmpty())
        return w.objectName().isEmpty() ? QStringLiteral("\"%1\"").arg(l->text().left(40))
                                        : QStringLiteral("\"%1\" (%2)").arg(l->text().left(40), w.objectName());
    return QString::fromLatin1(w.metaObject()->className()) + u' ' + w.objectName();
}

// A scroll area that scrolls sideways by design: named by the row, always
// scrolling, or the design kit's painted table (its columns keep their
// widths and the table scrolls).
inline bool scrollsSideways(const QScrollArea &area, const QStringList &sideways)
{
    return sideways.contains(area.objectName()) || area.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || dynamic_cast<const PaintedTable *>(area.parentWidget()) != nullptr;
}

// The scroll area around `w` that scrolls sideways (by design or because it
// has to), if any: what lies in it may be wider than the screen.
inline bool insideSidewaysScroll(const QWidget &w, const QWidget &screen, const QStringList &sideways)
{
    for (const QWidget *at = w.parentWidget(); at && at != &screen; at = at->parentWidget()) {
        if (const auto *area = qobject_cast<const QScrollArea *>(at);
            area && scrollsSideways(*area, sideways))
            return true;
    }
    return false;
}

// The columns of a label's picture that differ from its ground.
inline QRect inkOf(QLabel &label)
{
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const QRgb ground = image.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Where a field's text lies inside `inner` of what `drawnIn` draws: the
// pixels unlike the colour most of that area has (the field's ground).
inline QRect fieldInkOf(QWidget &drawnIn, const QRect &inner)
{
    const QImage image = drawnIn.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect area = inner & image.rect();
    if (image.isNull() || area.isEmpty())
        return {};
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto ground = std::max_element(counts.cbegin(), counts.cend());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != ground.key())
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A field (one line or many) not being typed in whose right-to-left text
// fits one line and is set to its leading side: where it starts if that is
// not the field's left, nothing if it is.
inline std::optional<int> rightToLeftFieldAwayFromTheLeft(QWidget &w)
{
    if (w.hasFocus())
        return std::nullopt;
    QWidget *drawnIn = nullptr;
    QString text;
    QRect inner;
    Qt::Alignment horizontal;
    if (auto *field = qobject_cast<QLineEdit *>(&w)) {
        drawnIn = field;
        text = field->text();
        horizontal = field->alignment() & Qt::AlignHorizontal_Mask;
        const QRect content = field->contentsRect();
        inner = content.adjusted(6, content.height() / 4, -6, -content.height() / 4);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(&w)) {
        drawnIn = plain->viewport();
        text = plain->toPlainText();
        horizontal = plain->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    } else if (auto *rich = qobject_cast<QTextEdit *>(&w)) {
        drawnIn = rich->viewport();
        text = rich->toPlainText();
        horizontal = rich->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    }
    if (!drawnIn || text.isEmpty() || !text.isRightToLeft() || text.contains(u'\n')
        || (horizontal & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)))
        return std::nullopt;
    if (inner.isNull())
        inner = drawnIn->rect().adjusted(1, 1, -1, -1);
    if (w.fontMetrics().horizontalAdvance(text) + 24 > inner.width())
        return std::nullopt;
    const QRect ink = fieldInkOf(*drawnIn, inner);
    if (ink.isValid() && ink.left() > inner.left() + 16)
        return ink.left();
    return std::nullopt;
}

} // namespace hostile_detail

// A row's screen filling its window, as a pane holds it: the row maker's
// last step, whatever the screen is.
template <typename Screen>
Screen *hostileHost(QWidget &window, Screen *screen)
{
    QLayout *layout = window.layout();
    if (!layout) {
        layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(screen);
    return screen;
}

// Lays the window out until it holds still: a page whose height follows its
// width takes a few rounds of layout requests, each answering the last, to
// reach its height; looked at before, its last lines would seem cut.
inline void settleLayouts(QWidget &window)
{
    const auto geometries = [&] {
        QList<QRect> all;
        for (const QWidget *w : window.findChildren<QWidget *>())
            all.append(QRect(w->mapTo(&window, QPoint()), w->size()));
        return all;
    };
    QList<QRect> before = geometries();
    for (int pass = 0; pass < 50; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QList<QRect> now = geometries();
        if (pass >= 3 && now == before)
            return;
        before = std::move(now);
    }
}

// What the screen gets wrong with the texts it shows now.
inline QStringList hostileTextFaults(QWidget &screen, const QStringList &sideways = {})
{
    using namespace hostile_detail;
    QStringList faults;
    // A page wider than its pane: a scroll area's page that does not fit its
    // view while no sideways bar shows, and a piece that reaches past the
    // screen's right edge outside any sideways scroll.
    for (const QScrollArea *area : screen.findChildren<QScrollArea *>()) {
        // A sideways bar that shows because a text is long is no design: only
        // an area named for it, or always scrolling, may hold a wider page.
        if (!area->isVisible() || !area->widget() || scrollsSideways(*area, sideways))
            continue;
        if (area->widget()->width() > area->viewport()->width() + 1)
            faults.append(QStringLiteral("page %1 is %2 wide in a %3 view without a sideways scroll")
                              .arg(nameOf(*area))
                              .arg(area->widget()->width())
                              .arg(area->viewport()->width()));
    }
    const QRect bounds = screen.rect();
    for (QWidget *w : screen.findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow() || insideSidewaysScroll(*w, screen, sideways))
            continue;
        // A field holding a text longer than itself, not being typed in,
        // reads from the text's start, not its end.
        if (const auto *field = qobject_cast<QLineEdit *>(w); field && !field->hasFocus() && field->cursorPosition() > 0
            && field->fontMetrics().horizontalAdvance(field->text()) > field->width())
            faults.append(QStringLiteral("field %1 (%2) shows the end of its text, not its start")
                              .arg(nameOf(*w), field->accessibleName()));
        // Right-to-left text in a field starts at its left, as in a label.
        if (const std::optional<int> start = hostile_detail::rightToLeftFieldAwayFromTheLeft(*w))
            faults.append(QStringLiteral("field %1 (%2) starts its right-to-left text at %3, not the leading edge")
                              .arg(nameOf(*w), w->accessibleName())
                              .arg(*start));
        const bool control = qobject_cast<QAbstractButton *>(w) != nullptr;
        auto *label = qobject_cast<QLabel *>(w);
        if (!control && !label)
            continue;
        // What of it shows, clipped by the parts it sits in.
        const QRect seen = w->visibleRegion().boundingRect();
        const QRect placed(w->mapTo(&screen, QPoint()), w->size());
        if (control && (placed.right() > bounds.right() + 1 || placed.left() < bounds.left() - 1))
            faults.append(QStringLiteral("control %1 leaves the screen (%2..%3 of %4)")
                              .arg(nameOf(*w))
                              .arg(placed.left())
                              .arg(placed.right())
                              .arg(bounds.width()));
        else if (control && seen.width() + 1 < w->width() && seen.isValid())
            faults.append(QStringLiteral("control %1 is cut from view (%2 of %3 shows)")
                              .arg(nameOf(*w))
                              .arg(seen.width())
                              .arg(w->width()));
        if (!label || label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            continue;
        const QString text = label->text();
        // A text reaching past the screen's edge is cut by it.
        if (placed.right() > bounds.right() + 1 || placed.left() < bounds.left() - 1)
            faults.append(QStringLiteral("%1 runs past the screen (%2..%3 of %4)")
                              .arg(nameOf(*label))
                              .arg(placed.left())
                              .arg(placed.right())
                              .arg(bounds.width()));
        // A wrapping label given less height than its lines take: they are
        // cut through, or drawn over what follows.
        if (label->hasHeightForWidth() && label->height() + 1 < label->heightForWidth(label->width()))
            faults.append(QStringLiteral("%1 is %2 px high for lines of %3 px")
                              .arg(nameOf(*label))
                              .arg(label->height())
                              .arg(label->heightForWidth(label->width())));
        // A plain label wraps at spaces only: a word longer than its line
        // is cut at the label's edge.
        if (label->wordWrap() && !qobject_cast<const WrappingLabel *>(label)) {
            int longest = 0;
            for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                longest = std::max(longest, label->fontMetrics().horizontalAdvance(word));
            if (longest > label->contentsRect().width() + 1)
                faults.append(QStringLiteral("%1 holds a word of %2 px its %3 px lines cut")
                                  .arg(nameOf(*label))
                                  .arg(longest)
                                  .arg(label->contentsRect().width()));
        }
        // Cut without "…": a one-line text wider than the room it has.
        if (!label->wordWrap()) {
            int widest = 0;
            for (const QString &line : text.split(u'\n'))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            const QMargins m = label->contentsMargins();
            if (widest + m.left() + m.right() > label->width() + 1 && !text.endsWith(QChar(0x2026)))
                faults.append(QStringLiteral("%1 is cut without \"…\" (%2 of %3)").arg(nameOf(*label)).arg(widest).arg(label->width()));
        }
        // A wrapping label draws in its own font for the text it holds now.
        const auto *wrapping = qobject_cast<const WrappingLabel *>(label);
        const QFont drawn = wrapping ? wrapping->drawnFont() : label->font();
        if (hasArabic(text) && drawn.letterSpacing() != 0)
            faults.append(QStringLiteral("%1 spaces Arabic letters apart (letter spacing %2)")
                              .arg(nameOf(*label))
                              .arg(drawn.letterSpacing()));
        // Right-to-left text at the leading edge: a label set to the left
        // draws it from its left, as it draws Latin text.
        const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
        if (text.isRightToLeft() && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignLeading
                                     || horizontal == (Qt::AlignLeft | Qt::AlignAbsolute))) {
            const int advance = label->fontMetrics().horizontalAdvance(text);
            const QRect content = label->contentsRect();
            if (content.width() > advance + 12) {
                const QRect ink = inkOf(*label);
                if (ink.isValid() && ink.left() > content.left() + 6)
                    faults.append(QStringLiteral("%1 starts at %2, not the leading edge").arg(nameOf(*label)).arg(ink.left()));
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}

// Runs a row: one window per sample set, looked at in the smallest size and
// the default, pictured at the default in both themes.
inline void runHostileTextRow(const HostileTextRow &row, const QString &screenshotDir)
{
    std::vector<std::string> known;
    for (const HostileTextSet &set : hostileTextSets()) {
        SCOPED_TRACE(set.name);
        const auto fault = std::find_if(row.knownFaults.cbegin(), row.knownFaults.cend(), [&](const HostileKnownFault &f) {
            return (!f.set || std::string(f.set) == set.name) && !f.line;
        });
        QWidget window;
        window.resize(row.standard);
        QPointer<QWidget> screen = row.open(window, set);
        ASSERT_NE(screen, nullptr) << "the screen opens with the " << set.name << " texts";
        window.show();
        // For the census: the screen, the parts it sits in and those shown
        // in it (a module's frame around the page the row looks at, the
        // panels inside it) were given the set's texts.
        {
            QSet<QString> classes;
            for (const QWidget *at = screen; at && at != &window; at = at->parentWidget())
                classes.insert(QString::fromLatin1(at->metaObject()->className()));
            for (const QWidget *shown : screen->findChildren<QWidget *>())
                if (shown->isVisible())
                    classes.insert(QString::fromLatin1(shown->metaObject()->className()));
            classes.remove(QStringLiteral("QWidget"));
            for (const QString &name : std::as_const(classes))
                censusRecord(QStringLiteral("hostile-screen"),
                             {name, QString::fromUtf8(row.name), QString::fromLatin1(set.name)});
        }
        for (const QSize &size : {row.smallest, row.standard}) {
            window.resize(size);
            settleLayouts(window);
            ASSERT_TRUE(screen);
            QStringList faults;
            const auto look = [&] {
                if (!screen)
                    return true;
                faults = hostileTextFaults(*screen, row.sideways);
                // A screen that will not be as narrow as its pane pushes past it.
                if (window.width() > size.width() + 1)
                    faults.prepend(QStringLiteral("the screen needs %1 px, wider than its %2 px pane")
                                       .arg(window.width())
                                       .arg(size.width()));
                return faults.isEmpty();
            };
            // A layout a late answer or a queued call asks for can come after
            // the window held still: a fault is one that outlasts them. Known
            // faults last, so this look is not a counted wait.
            for (QDeadlineTimer settle(std::chrono::milliseconds(1500)); !look() && !settle.hasExpired();) {
                QCoreApplication::processEvents();
                QThread::msleep(5);
                settleLayouts(window);
            }
            ASSERT_TRUE(screen);
            const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
            // Lines a known fault names are said, not failed.
            for (const HostileKnownFault &each : row.knownFaults) {
                if (!each.line || (each.set && std::string(each.set) != set.name) || (each.width && each.width != size.width()))
                    continue;
                const qsizetype before = faults.size();
                faults.removeIf([&](const QString &line) { return line.contains(QString::fromUtf8(each.line)); });
                const std::string said = std::string(set.name) + " at " + at + ": " + each.description;
                if (faults.size() != before && std::find(known.cbegin(), known.cend(), said) == known.cend())
                    known.push_back(said);
            }
            if (fault != row.knownFaults.cend() && !faults.isEmpty()) {
                known.push_back(std::string(set.name) + " at " + at + ": " + fault->description);
                continue;
            }
            EXPECT_TRUE(faults.isEmpty()) << row.name << " at " << at << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        }
        QDir().mkpath(screenshotDir);
        for (const char *mode : {"dark", "light"}) {
            ThemeManager::shared().setMode(QString::fromLatin1(mode));
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1-%2-%3.png").arg(QString::fromUtf8(row.name), QString::fromLatin1(set.name),
                                                                      QString::fromLatin1(mode));
            if (screenshotMayBeSaved(file))
                EXPECT_TRUE(writeScreenshot(window.grab(), QDir(screenshotDir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
    }
    if (!known.empty()) {
        std::string text;
        for (const std::string &line : known)
            text += "\n  " + line;
        GTEST_SKIP() << "known faults, not fixed here:" << text;
    }
}

inline std::string hostileTextCaseName(const ::testing::TestParamInfo<HostileTextRow> &info)
{
    return info.param.name;
}

// Row makers shared by the screens' rows.

// Where a row's pictures go: screenshots/hostile/ under the build folder.
inline QString hostileScreenshotDir()
{
    return QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile"));
}

// A record's fields with the set's texts, the i-th named field given
// `hostileText(set, first + i)`, over the fields of `base`.
inline QJsonObject hostileRecord(const HostileTextSet &set, std::initializer_list<const char *> fields,
                                 QJsonObject base = {}, int first = 0)
{
    int field = first;
    for (const char *name : fields)
        base.insert(QLatin1String(name), hostileText(set, field++));
    return base;
}

// Puts a screen in the row's window, filling it as its pane does; answers it.
inline QWidget *hostileFill(QWidget &window, QWidget *screen)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    return screen;
}

// A row looked at in two sizes of its window (a sheet of fixed size: its
// own, twice).
inline HostileTextRow hostileRow(const char *name, QSize smallest, QSize standard,
                                 std::function<QWidget *(QWidget &window, const HostileTextSet &set)> open)
{
    HostileTextRow row;
    row.name = name;
    row.smallest = smallest;
    row.standard = standard;
    row.open = std::move(open);
    return row;
}

} // namespace orvo::test
