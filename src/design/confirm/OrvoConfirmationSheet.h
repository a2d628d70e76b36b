#pragma once

#include <QWidget>

namespace orvo {

class OrvoConfirmationCard;

// A confirmation card shown as a window-modal sheet of a window, for views
// that have no confirmation host above them, centred over that window and
// following it when it moves or is resized. Opened with show(), never
// exec(). It cannot be closed by the window manager or by clicking away: only
// the card's answers (through whoever listens to it) or closeSheet() end it.
class OrvoConfirmationSheet : public QWidget
{
    Q_OBJECT

public:
    // Takes the card; `window` is the window the sheet belongs to.
    OrvoConfirmationSheet(OrvoConfirmationCard *card, QWidget *window);
    ~OrvoConfirmationSheet() override;

    OrvoConfirmationCard *card() const { return m_card; }
    // Closes and deletes the sheet (later, so a card signal may call it).
    void closeSheet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Centred over its window and kept inside it where it fits.
    void placeOverWindow();

    OrvoConfirmationCard *m_card;
    bool m_closing = false;
};

} // namespace orvo
