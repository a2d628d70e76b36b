#pragma once

#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>


namespace orvo {

class OrvoSecondaryButton;

// On a confirmed member's record: the button that asks for a Direct
// connection, or the green notice once a request is outstanding.
class RequestDirectUpgradeControl final : public QWidget
{
    Q_OBJECT

public:
    RequestDirectUpgradeControl(bool pending, bool inProgress, bool disabled, std::function<void()> action,
                                QWidget *parent = nullptr);
    // Null while the sent notice shows.
    OrvoSecondaryButton *button() const { return m_button; }
    QLabel *notice() const { return m_notice; }

private:
    OrvoSecondaryButton *m_button = nullptr;
    QLabel *m_notice = nullptr;
};

// On a Direct member's record: the button that turns the connection back
// into a confirmed one.
class DowngradeToConfirmedControl final : public QWidget
{
    Q_OBJECT

public:
    DowngradeToConfirmedControl(bool inProgress, bool disabled, std::function<void()> action, QWidget *parent = nullptr);
    OrvoSecondaryButton *button() const { return m_button; }

private:
    OrvoSecondaryButton *m_button = nullptr;
};

// Shown in place of a contact's record while the member who claimed the
// contact's invite awaits the network's approval.
class DirectoryAwaitingOrvoApprovalView final : public QWidget
{
    Q_OBJECT

public:
    explicit DirectoryAwaitingOrvoApprovalView(const std::optional<QString> &name, QWidget *parent = nullptr);
};

// A toggle drawn as the Directory's square check box: 14 points, green with
// a black check mark when on, the fill colour when off, then its label. A
// click on the box, the gap or the label flips it.
class DirectoryCheckbox final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DirectoryCheckbox(const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvo
