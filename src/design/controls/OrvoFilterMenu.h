#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <optional>
#include <utility>

class QMenu;
class QPainter;
class QAction;

namespace orvo {

// A capsule chip that shows a list filter's current value (upper case,
// monospaced 9 bold, with a chevron) and opens a menu of choices below itself.
// The choices act on the caller's own state; the caller then sets the new
// value and active flag on the chip.
class OrvoFilterMenu : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OrvoFilterMenu(QWidget *parent = nullptr);
    ~OrvoFilterMenu() override;

    QString value() const { return m_value; }
    void setValue(const QString &value);
    QIcon symbol() const { return icon(); }
    void setSymbol(const QIcon &symbol);
    // The filter narrows the list (it is not at its default).
    bool isActive() const { return m_active; }
    void setActive(bool active);
    QString accessibilityTitle() const { return accessibleName(); }
    void setAccessibilityTitle(const QString &title);
    std::optional<qreal> maximumLabelWidth() const { return m_maximumLabelWidth; }
    void setMaximumLabelWidth(std::optional<qreal> width);

    // The value as the chip shows it: upper case, cut with an ellipsis when
    // wider than the maximum label width or the room its row gives it.
    QString shownText() const;

    // The menu of choices. addChoice() adds an item carrying data, its title
    // shown as typed ("&" is no shortcut mark); any item's trigger is also
    // reported by choiceTriggered.
    QMenu *menu() const { return m_menu; }
    QAction *addChoice(const QString &title, const QVariant &data = {});
    // The whole menu as these choices (title, data), refilled only when they
    // differ from the ones it was last given, so an open menu keeps its items
    // (and the one the operator is on) through a refresh.
    using Choices = QList<std::pair<QString, QVariant>>;
    void setChoices(Choices choices);
    // Opens the menu below the chip (what a click does).
    void showMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void choiceTriggered(const QVariant &data);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    void paintChip(QPainter &painter) const;
    qreal labelWidth() const;
    // The paddings, symbol and chevron around the label; the label's room now.
    qreal chromeWidth() const;
    qreal labelRoom() const;

    QString m_value;
    std::optional<Choices> m_choices;
    bool m_active = false;
    std::optional<qreal> m_maximumLabelWidth;
    QMenu *m_menu = nullptr;
};

} // namespace orvo
