#pragma once

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
struct DynamicColor;
struct TenantContext;

// Why a page's changes are refused now (the workspace is read-only, or the
// session's gate is not open), as the sentence its controls say; empty
// while they may be made.
QString settingsWriteRefusal(const AppState *appState, const TenantContext &context);

// The pages' own inks: amber for warnings and open states, the alert red,
// a colour at a share of its opacity; the tables' rule (border at half).
DynamicColor settingsAmber();
DynamicColor settingsGreen();
DynamicColor settingsMutedGrey();
DynamicColor settingsAlertRed();
DynamicColor settingsFaded(DynamicColor color, qreal opacity);
QWidget *settingsTableRule(QWidget *parent);
class SettingsColumn;
// Puts a fresh, empty block in the column in place of `content` (taken out
// at once, deleted once the event loop turns: a press may be leaving it).
QVBoxLayout *settingsFreshContent(SettingsColumn *column, QWidget *&content);
// A page's first load: a spinner centred in a block at least 200 high.
QWidget *settingsLoadingBlock(const QString &name, QWidget *parent);
// A page's failed load: the warning sign, the text and "[ RETRY ]"; the
// block is named `name`, its text `name` + "Text", the button `name` + "Retry".
QWidget *settingsFailureBlock(const QString &message, const QString &name, std::function<void()> retry,
                              QWidget *parent);

// The scrolling column a settings page fills: its items 24 points apart in
// a block at most 1100 points wide, centred at the top; a readable column
// keeps its content to 640 points on the block's leading side.
class SettingsColumn final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kBlockWidth = 1100;
    static constexpr int kReadableWidth = 640;
    static constexpr int kPadding = 24;

    explicit SettingsColumn(bool readable, QWidget *parent = nullptr);

    // Appends an item below the others.
    void addItem(QWidget *item);
    QVBoxLayout *items() const noexcept { return m_items; }
    QWidget *content() const noexcept { return m_content; }

private:
    QWidget *m_content = nullptr;
    QVBoxLayout *m_items = nullptr;
};

// A titled card: the title in capitals (as the page passes it), an optional
// trailing widget at the right of the title row, a rule, then the body.
class SettingsGroup final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsGroup(const QString &title, QWidget *parent = nullptr);

    // Places a widget at the right end of the title row (replacing none).
    void setTrailing(QWidget *trailing);
    // The card's body, below the rule.
    QVBoxLayout *body() const noexcept { return m_body; }
    QLabel *titleLabel() const noexcept { return m_title; }

private:
    QLabel *m_title = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// Two layouts chosen by the width it is given: `wide` from `threshold` on,
// else `narrow` (also before the first measurement). A layout is built again
// only when the choice changes, so what the operator is typing in survives
// a resize within one side.
class SettingsSplit final : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(qreal width, QWidget *parent)>;

    SettingsSplit(qreal threshold, Builder wide, Builder narrow, QWidget *parent = nullptr);

    bool showsWide() const noexcept { return m_wide; }
    qreal measuredWidth() const noexcept { return m_width; }
    QWidget *shown() const noexcept { return m_shown; }
    // Takes a measured width as a resize would report it.
    void setMeasuredWidth(qreal width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    qreal m_threshold;
    Builder m_wideBuilder;
    Builder m_narrowBuilder;
    qreal m_width = 0;
    bool m_wide = false;
    QWidget *m_shown = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace orvo
