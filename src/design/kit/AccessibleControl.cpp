#include "design/kit/AccessibleControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace orvo {

namespace {

constexpr char kRole[] = "orvoAccessibleRole";
constexpr char kSelected[] = "orvoAccessibleSelected";
constexpr char kHidden[] = "orvoAccessibleHidden";

// What a group answers as its current item, kept on the group itself.
class GroupCurrent final : public QObject
{
public:
    GroupCurrent(std::function<QString()> current, QObject *parent)
        : QObject(parent)
        , current(std::move(current))
    {
        setObjectName(QStringLiteral("orvoAccessibleGroup"));
    }

    std::function<QString()> current;
};

GroupCurrent *groupCurrentOf(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *current = dynamic_cast<GroupCurrent *>(child))
            return current;
    }
    return nullptr;
}

bool isControlWidget(const QWidget &widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton *>(&widget);
}

// Whether any control sits under the widget (then its children are read).
bool holdsControls(const QWidget *widget)
{
    const QList<QWidget *> all = widget->findChildren<QWidget *>();
    return std::any_of(all.cbegin(), all.cend(), [](const QWidget *w) { return w->isVisible() && isControlWidget(*w); });
}

// The texts the widget shows, in the order of its children.
QString shownTexts(const QWidget *widget)
{
    QStringList texts;
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (!child->isVisible())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child);
        if (!iface || iface->role() != QAccessible::StaticText || iface->state().invisible)
            continue;
        const QString text = iface->text(QAccessible::Name).simplified();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QStringLiteral(", "));
}

// A glyph a caption is drawn with and a screen reader should not spell: a
// disclosure triangle, an arrow, a chevron.
bool isDrawnGlyph(QChar c)
{
    return c.isSpace() || c.category() == QChar::Symbol_Other || (c >= u'\u2190' && c <= u'\u21FF')
           || c == u'\u203A' || c == u'\u2039' || c == u'\u00BB' || c == u'\u00AB';
}

// Whether a name holds anything said: a letter or a figure.
bool saysWords(const QString &name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A word of a caption drawn in capitals ("EDIT", "CLOCKS"): letters only,
// none of them lower case; an initialism ("PDF") or a code ("SS27") is not.
bool isCapitalWord(const QString &word)
{
    static const QRegularExpression capital(QStringLiteral("^\\p{Lu}{2,}[.:,…]?$"));
    return capital.match(word).hasMatch();
}

class ControlAccessible final : public QAccessibleWidget
{
public:
    ControlAccessible(QWidget *widget, QAccessible::Role role, bool readsCaption = false)
        : QAccessibleWidget(widget, role)
        , m_readsCaption(readsCaption)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QString name = widget()->accessibleName();
        const auto *button = qobject_cast<const QAbstractButton *>(widget());
        // A button's caption is its name, whatever it read when first asked
        // (a wizard's forward button changes it); its tooltip says more.
        if (name.isEmpty() && m_readsCaption && button)
            name = button->text().remove(QLatin1Char('&'));
        // A caption of glyphs only ("[ \u22EF ]") says nothing: the tooltip names it.
        if (!saysWords(spokenName(name)))
            name = nameFromToolTip(widget()->toolTip());
        if (name.isEmpty())
            name = shownTexts(widget());
        if (name.isEmpty() && button)
            name = button->text().remove(QLatin1Char('&'));
        return spokenName(name);
    }

    QAccessible::Role role() const override
    {
        // A role given later (a segment marked after its name was set, which
        // made a reading) is the one said.
        if (const QVariant marked = widget()->property(kRole); marked.isValid())
            return QAccessible::Role(marked.toInt());
        const QAccessible::Role given = QAccessibleWidget::role();
        if (given != QAccessible::Button)
            return given;
        // As the toolkit's own reading does, asked each time: a button made
        // checkable after it was first read is one choice of its group or a
        // toggle; a tool button's menu is said.
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget()); button && button->isCheckable())
            return button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        if (const auto *tool = qobject_cast<const QToolButton *>(widget()); tool && tool->menu())
            return QAccessible::ButtonMenu;
        return given;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget())) {
            if (button->isCheckable() && role() == QAccessible::PageTab) {
                // A tab is the one chosen of its row, not a box one ticks.
                s.selectable = true;
                s.selected = button->isChecked();
            } else if (button->isCheckable()) {
                s.checkable = true;
                s.checked = button->isChecked();
            }
            s.pressed = button->isDown();
        }
        const QVariant selected = widget()->property(kSelected);
        if (selected.isValid()) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        return s;
    }

    int childCount() const override { return holdsControls(widget()) ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return holdsControls(widget()) ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return holdsControls(widget()) ? QAccessibleWidget::indexOfChild(child) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return holdsControls(widget()) ? QAccessibleWidget::childAt(x, y) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (!widget()->isEnabled())
            return;
        if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
            button->click();
            return;
        }
        QPointer<QWidget> target(widget());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(target, &press);
        if (target) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(target, &release);
        }
    }

private:
    bool m_readsCaption = false;
};

class GroupAccessible final : public QAccessibleWidget
{
public:
    explicit GroupAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const GroupCurrent *current = groupCurrentOf(widget());
        const QString item = current && current->current ? current->current() : QString();
        switch (t) {
        case QAccessible::Name: {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            QStringList names;
            for (int i = 0; i < childCount(); ++i) {
                if (QAccessibleInterface *c = child(i); c && !c->state().invisible)
                    names.append(c->text(QAccessible::Name));
            }
            names.removeAll(QString());
            return names.join(QStringLiteral(", "));
        }
        case QAccessible::Value:
            return item;
        case QAccessible::Description:
            if (!widget()->accessibleDescription().isEmpty())
                return widget()->accessibleDescription();
            return item;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

class HiddenAccessible final : public QAccessibleWidget
{
public:
    explicit HiddenAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
};

// A text drawn only of symbols ("▤", "✓") says nothing to a listener: it is
// a picture in type. Punctuation ("—" for no value) and figures still read.
bool onlySymbols(const QString &text)
{
    bool any = false;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c))
            continue;
        const QChar::Category category = QChar::category(c);
        // Bullets are punctuation by their class, but drawn as pictures too.
        const bool bullet = c == 0x2022 || c == 0x2023 || c == 0x2043;
        if (!bullet && category != QChar::Symbol_Math && category != QChar::Symbol_Currency
            && category != QChar::Symbol_Modifier && category != QChar::Symbol_Other)
            return false;
        any = true;
    }
    return any;
}

// A label that shows a picture, no text or only symbols: a symbol beside
// something, read by nothing unless it was given a name (a star that says
// "VIP"); should it take a text of words later, that text is read.
class PictureLabelAccessible final : public QAccessibleWidget
{
public:
    explicit PictureLabelAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Graphic)
    {
    }

    QAccessible::Role role() const override
    {
        return shownText().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? shownText() : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->accessibleName().isEmpty() && shownText().isEmpty())
            s.invisible = true;
        return s;
    }

private:
    QString shownText() const
    {
        const auto *label = static_cast<const QLabel *>(widget());
        QString text = label->text();
        if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        text = text.simplified();
        return onlySymbols(text) ? QString() : text;
    }
};

// A picker of a fixed list: named by its title (its accessible name) with
// its choice as its value, as other platforms read one; the toolkit's own
// reading names it by its choice here, so a screen reader never hears the
// title. Without a title it reads as its choice, as before.
class PickerAccessible final : public QAccessibleWidget
{
public:
    explicit PickerAccessible(QComboBox *picker)
        : QAccessibleWidget(picker, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return picker()->accessibleName().isEmpty() ? picker()->currentText() : picker()->accessibleName();
        case QAccessible::Value:
            return picker()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = picker()->view() && picker()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // Its choices, as the list that pops up.
    int childCount() const override { return picker()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && picker()->view() ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && picker()->view() && child->object() == picker()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (picker()->view() && picker()->view()->isVisible())
            picker()->hidePopup();
        else if (picker()->isEnabled())
            picker()->showPopup();
    }

private:
    QComboBox *picker() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *consoleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kHidden).toBool())
        return new HiddenAccessible(widget);
    if (auto *label = qobject_cast<QLabel *>(widget);
        label && (label->text().isEmpty() || onlySymbols(label->text())) && widget->property(kRole).isNull())
        return new PictureLabelAccessible(label);
    if (groupCurrentOf(widget))
        return new GroupAccessible(widget);
    if (auto *picker = qobject_cast<QComboBox *>(widget); picker && !picker->isEditable())
        return new PickerAccessible(picker);
    const QVariant role = widget->property(kRole);
    if (role.isValid())
        return new ControlAccessible(widget, QAccessible::Role(role.toInt()), true);
    // A button is read by the words of its caption ("[ SIGN OUT ]" reads
    // "Sign out"), not spelt bracket by bracket in capitals, whatever
    // caption it had when first asked. Toggles, boxes and radio buttons keep
    // the toolkit's reading (a segment is one choice of its group).
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->isCheckable()
                                                                && !qobject_cast<QCheckBox *>(widget)
                                                                && !qobject_cast<QRadioButton *>(widget))
        return new ControlAccessible(widget, QAccessible::Button, true);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(consoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// A reading made before the widget was marked (its constructor set a name,
// which makes one) gives way to the marked one.
template <typename Reading>
void dropEarlierReading(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<Reading *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

QString nameFromToolTip(const QString &toolTip)
{
    static const QRegularExpression keyHint(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // A tooltip kept plain by wrapping it as rich text reads as its text.
    QString name = Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText() : toolTip;
    name = name.trimmed();
    // Only a name ending in ")" can hold a hint: the others (most, polished at
    // start) never compile the pattern.
    if (name.endsWith(u')'))
        name = name.remove(keyHint).trimmed();
    return name;
}

QString nameFromCaption(const QString &caption)
{
    const QString trimmed = caption.simplified();
    if (trimmed.isEmpty() || trimmed != trimmed.toUpper() || trimmed == trimmed.toLower())
        return trimmed;
    // Initialisms stay as they are said letter by letter: "Import CSV".
    static const QSet<QString> kInitialisms{QStringLiteral("CSV"), QStringLiteral("PDF"), QStringLiteral("LOR"),
                                            QStringLiteral("RSVP"), QStringLiteral("VIP"), QStringLiteral("ID"),
                                            QStringLiteral("URL"), QStringLiteral("DNS"), QStringLiteral("HMU"),
                                            QStringLiteral("OK"), QStringLiteral("UTC")};
    QStringList words = trimmed.split(u' ');
    // A drawn "+" before the caption is said as the word it stands for:
    // "+ CONTACT" is "Add contact", "+ ADD WIDGET" is "Add widget".
    if (words.size() > 1 && words.first() == u"+") {
        words.removeFirst();
        if (words.first() != u"ADD")
            words.prepend(QStringLiteral("ADD"));
    }
    // The product's own name is said as a name: "Enter Orvo Tovel".
    static const QSet<QString> kNames{QStringLiteral("ORVO"), QStringLiteral("TOVEL")};
    for (QString &word : words) {
        // An initialism's plural keeps its letters: "LORS" is "LORs".
        if (word.size() > 2 && word.endsWith(u'S') && kInitialisms.contains(word.chopped(1)))
            word = word.chopped(1) + u's';
        else if (kNames.contains(word))
            word = word.at(0) + word.mid(1).toLower();
        else if (!kInitialisms.contains(word))
            word = word.toLower();
    }
    QString name = words.join(u' ');
    name[0] = name[0].toUpper();
    return name;
}

QString spokenName(const QString &name)
{
    QString text = name.simplified();
    // A caption drawn as a code comment reads as its words: "// BACK",
    // "// REMOVE_MARK".
    static const QRegularExpression comment(QStringLiteral("^//\\s*([A-Z0-9_]+(?:\\s+[A-Z0-9_]+)*)$"));
    if (const QRegularExpressionMatch match = comment.match(text); match.hasMatch())
        text = nameFromCaption(match.captured(1).replace(u'_', u' '));
    // Framed parts read as their words: "[ DONE ]", "▶  [ MORE OPTIONS ]".
    static const QRegularExpression framed(QStringLiteral("\\[\\s*([^\\[\\]]*?)\\s*\\]"));
    for (QRegularExpressionMatch match = framed.match(text); match.hasMatch(); match = framed.match(text))
        text.replace(match.capturedStart(), match.capturedLength(), nameFromCaption(match.captured(1)));
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isDrawnGlyph(text.at(from)))
        ++from;
    while (to > from && isDrawnGlyph(text.at(to - 1)))
        --to;
    text = text.mid(from, to - from);
    // A caption in capitals before words of the name's own ("EDIT CLOCKS
    // for World Clocks") reads as words too.
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    qsizetype capitals = 0;
    while (capitals < words.size() && isCapitalWord(words.at(capitals)))
        ++capitals;
    if (capitals > 0 && (capitals == words.size() || words.at(capitals).at(0).isLower())) {
        const QString caption = nameFromCaption(QStringList(words.mid(0, capitals)).join(u' '));
        text = caption + (capitals == words.size() ? QString() : u' ' + QStringList(words.mid(capitals)).join(u' '));
    }
    return text;
}

void installConsoleAccessibility()
{
    installFactory();
}

void setAccessibleControl(QWidget *widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(kRole, int(role));
    dropEarlierReading<ControlAccessible>(widget);
}

void setAccessibleSelected(QWidget *widget, bool selected)
{
    const QVariant before = widget->property(kSelected);
    widget->setProperty(kSelected, selected);
    if (before.isValid() && before.toBool() == selected)
        return;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setAccessibleGroup(QWidget *widget, std::function<QString()> current)
{
    installFactory();
    if (GroupCurrent *existing = groupCurrentOf(widget))
        existing->current = std::move(current);
    else
        new GroupCurrent(std::move(current), widget);
    dropEarlierReading<GroupAccessible>(widget);
}

void hideFromAccessibility(QWidget *widget)
{
    installFactory();
    widget->setProperty(kHidden, true);
    dropEarlierReading<HiddenAccessible>(widget);
}

} // namespace orvo
