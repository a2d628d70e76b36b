#pragma once

#include "publishing/records/LetterRecords.h"

#include <QDate>
#include <QList>
#include <QScrollArea>
#include <QUuid>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class LORStateBadge;
class OrvoTactilePlateModifier;

// One letter in the list: bearer and state, project, terms and the
// letter's attention lines, on a plate tinted by its state.
class LetterRow final : public QWidget
{
    Q_OBJECT
public:
    explicit LetterRow(const VerifyCredential &letter, bool selected, QWidget *parent = nullptr);
    void setLetter(const VerifyCredential &letter, bool selected);
    QUuid letterId() const { return m_id; }
    bool isSelected() const;
    QString bearerText() const;
    QString titleText() const;
    QString termsText() const;
    QString validityText() const;
    QStringList attentionLines() const;
    LORStateBadge *badge() const { return m_badge; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUuid m_id;
    // What the row shows, and the day it was shown on (its notices count days).
    std::optional<VerifyCredential> m_shown;
    QDate m_shownOn;
    OrvoTactilePlateModifier *m_plate;
    QLabel *m_bearer;
    LORStateBadge *m_badge;
    QLabel *m_title;
    QLabel *m_terms;
    QLabel *m_validity;
    QWidget *m_attention;
    QVBoxLayout *m_attentionColumn;
};

// The letters of the shown segment, one row each; click or the up and down
// arrows select, and the view keeps a newly selected row in sight. It holds
// no letters of its own: the page hands it the store's on every change, and
// the same letters in the same order change their rows in place.
class LettersListView final : public QScrollArea
{
    Q_OBJECT
public:
    explicit LettersListView(QWidget *parent = nullptr);

    void setLetters(const QList<VerifyCredential> &letters, const std::optional<QUuid> &selected);
    QList<LetterRow *> rows() const { return m_rows; }

signals:
    void picked(QUuid id);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scrollToSelected();

    QWidget *m_content;
    QVBoxLayout *m_column;
    QList<LetterRow *> m_rows;
    std::optional<QUuid> m_selected;
    bool m_shown = false;
};

} // namespace orvo
