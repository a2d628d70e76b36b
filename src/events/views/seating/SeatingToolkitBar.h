#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QBoxLayout;

namespace orvo {

class SeatingEditorModel;

// A small bracketed text button of the seating tool bar: "[ LABEL ]" in the
// bar's face, faded while disabled, without chrome.
class SeatingToolButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // A plate button (the zoom percentage) sits on a raised, outlined ground.
    SeatingToolButton(const QString &label, QWidget *parent, bool plate = false);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_plate = false;
};

// The tool bar floating over the canvas: the toolkit (what the layout type
// lets the operator add), the inspector of the selected element, and the
// zoom, fit and full-screen controls. One row while it fits, else its
// groups stacked.
class SeatingToolkitBar final : public QWidget
{
    Q_OBJECT

public:
    SeatingToolkitBar(SeatingEditorModel &model, QWidget *parent);

    // Rebuilds the buttons from the model.
    void sync();
    // Picks the arrangement for the width the canvas offers.
    void fitWidth(int available);
    bool isStacked() const { return m_stacked; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    // Everything build() draws from; the bar is built again only when it differs.
    QString shownKey() const;
    // Why the layout cannot be changed now; none while it can.
    std::optional<QString> writeRefusal() const;
    // Why a tool of the selected table is off while the layout could be
    // changed: said on the tool itself.
    QString inspectorOffReason(bool forSeats) const;

    SeatingEditorModel &m_model;
    bool m_stacked = false;
    int m_available = 0;
    QString m_builtKey;
};

} // namespace orvo
