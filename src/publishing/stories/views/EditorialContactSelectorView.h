#pragma once

#include "publishing/stories/EditorialContactSelector.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QTimer;

namespace orvo {

class OrvoIridescentRevealBorderModifier;

// The route menu's face: the chosen address (or the prompt) with its
// symbol, on the translucent control surface with the field border and a
// chevron at the trailing edge. A click opens the menu of routes.
class EditorialContactRouteMenu final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit EditorialContactRouteMenu(QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    void setChoice(const QString &text, bool chosen);
    bool showsChoice() const noexcept { return m_chosen; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    bool m_chosen = false;
};

// The booking review's contact block for two or more routes: the kind of
// contact, the count, the chosen route's details and the route menu. It
// never chooses itself: a pick calls `choose`, and the review hands the new
// key back through setSelection(). The menu's border flashes once for a
// chosen route unless motion is reduced (the desktop's setting, the
// application's override, or the preview flag).
class EditorialContactSelectorView final : public QWidget
{
    Q_OBJECT

public:
    EditorialContactSelectorView(std::function<void(const EditorialBookingRoute &)> choose, QWidget *parent = nullptr);

    const EditorialContactSelector &selector() const noexcept { return m_selector; }
    void setRoutes(const QList<EditorialBookingRoute> &routes);
    void setSelection(const std::optional<QString> &key);
    void setPreviewReduceMotion(bool reduce);

    QLabel *kindLabel() const { return m_kind; }
    QLabel *countLabel() const { return m_count; }
    QLabel *detailLabel() const { return m_detail; }
    EditorialContactRouteMenu *routeMenu() const { return m_menu; }
    bool pulse() const noexcept { return m_pulse; }
    OrvoIridescentRevealBorderModifier *border() const { return m_border; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void rebuildMenu();
    void runPulse();
    void setPulse(bool on);
    bool reducesMotion() const;

    std::function<void(const EditorialBookingRoute &)> m_choose;
    EditorialContactSelector m_selector;
    bool m_previewReduceMotion = false;
    bool m_pulse = false;
    bool m_shown = false;
    QLabel *m_kind = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_detail = nullptr;
    EditorialContactRouteMenu *m_menu = nullptr;
    OrvoIridescentRevealBorderModifier *m_border = nullptr;
    QTimer *m_pulseTimer = nullptr;
};

} // namespace orvo
