#pragma once

#include "design/theme/Palette.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orvo {

class DeskButtonChrome;

// A labelled read-only value of a record: the label in capitals in a 96 pt
// column, the value on the right. A value with a link opens it (mail and web
// links only); a plain value can be selected. An empty value shows nothing.
class LeadField final : public QWidget
{
    Q_OBJECT

public:
    LeadField(const QString &label, const QString &value, std::optional<QUrl> url = std::nullopt,
              QWidget *parent = nullptr);

    bool isEmpty() const noexcept { return m_empty; }
    const std::optional<QUrl> &url() const noexcept { return m_url; }
    QLabel *valueLabel() const { return m_value; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::optional<QUrl> m_url;
    QLabel *m_value = nullptr;
    bool m_empty = true;
};

// A small tinted tag: the text in capitals on one line over the tone at 9 %.
class LeadTag final : public QWidget
{
    Q_OBJECT

public:
    LeadTag(const QString &text, DynamicColor tone, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    DynamicColor m_tone;
};

// The title bar of a record column: the title, the Issue tag, the caller's
// own controls and the close button, then a divider.
class EditorialRecordHeading final : public QWidget
{
    Q_OBJECT

public:
    EditorialRecordHeading(const QString &title, const QString &issue, std::function<void()> close,
                           QWidget *parent = nullptr);

    // Where the caller places its extra controls, before the close button.
    QHBoxLayout *trailing() const { return m_trailing; }
    LeadTag *issueTag() const { return m_issue; }
    QToolButton *closeButton() const { return m_close; }

private:
    QHBoxLayout *m_trailing = nullptr;
    LeadTag *m_issue = nullptr;
    QToolButton *m_close = nullptr;
};

// A divider, then one full-width action button with the caller's title as given.
class EditorialRecordFooter final : public QWidget
{
    Q_OBJECT

public:
    EditorialRecordFooter(const QString &title, std::function<void()> action, QWidget *parent = nullptr);

    DeskButtonChrome *button() const { return m_button; }

private:
    DeskButtonChrome *m_button = nullptr;
};

// A one-line field with a "[ LOG ]" button. Return or the button posts only
// while posting is allowed; the text is never cleared here (the caller does
// after a post it accepted).
class LeadLogInput final : public QWidget
{
    Q_OBJECT

public:
    LeadLogInput(const QString &placeholder, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    DeskButtonChrome *button() const { return m_button; }
    void setCanPost(bool canPost);
    bool canPost() const noexcept { return m_canPost; }

signals:
    void postRequested();

private:
    void requestPost();

    QLineEdit *m_field = nullptr;
    DeskButtonChrome *m_button = nullptr;
    bool m_canPost = false;
};

// Whether a record link may be opened: mail links and web links with a host.
bool leadFieldOpens(const QUrl &url);

} // namespace orvo
