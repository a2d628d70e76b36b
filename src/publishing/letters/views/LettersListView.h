#pragma once

#include "design/document/DocumentKit.h"
#include "publishing/records/LetterRecords.h"

#include <QAbstractListModel>
#include <QDate>
#include <QFont>
#include <QList>
#include <QListView>
#include <QUuid>

#include <optional>

namespace orvo {

// What one letter's row shows: bearer and state, project, terms and the
// letter's attention lines, on a plate tinted by its state.
struct LetterRowText
{
    QUuid id;
    QString bearer;
    QString state;
    DocumentTone tone = DocumentTone::green;
    QString title;
    QString terms;
    QString validity;
    QStringList attention;
    bool selected = false;
};

// The letters of the shown segment as rows; only the rows in view are
// painted, however many letters the segment holds.
class LettersListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The same letters in the same order change their rows in place; any
    // other list is shown anew. Answers whether the rows were made anew.
    bool setLetters(const QList<VerifyCredential> &letters, const std::optional<QUuid> &selected);
    const LetterRowText &rowAt(int row) const { return m_rows.at(row); }
    const QList<LetterRowText> &rows() const noexcept { return m_rows; }
    std::optional<int> rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<LetterRowText> m_rows;
    // What the rows show, and the day they were shown on (notices count days).
    QList<VerifyCredential> m_shown;
    QDate m_shownOn;
};

// "Camille Moreau, Summer Linen, ACTIVE, 5 Mar 2026, No expiry": the words
// that say which letter a row is.
QString letterRowWhose(const LetterRowText &row);

// A row's project title as drawn in `width` (twoLinesWithin, in the row's
// title font).
QFont letterRowTitleFont();
QStringList letterRowTitleLines(const QString &title, int width);

// The letters' list: click or the up and down arrows select, and the view
// keeps a newly selected row in sight. It holds no letters of its own: the
// page hands it the store's on every change.
class LettersListView final : public QListView
{
    Q_OBJECT

public:
    explicit LettersListView(QWidget *parent = nullptr);

    void setLetters(const QList<VerifyCredential> &letters, const std::optional<QUuid> &selected);
    const QList<LetterRowText> &rows() const { return m_model->rows(); }
    LettersListModel *lettersModel() const { return m_model; }
    std::optional<int> rowOf(const QUuid &id) const { return m_model->rowOf(id); }

signals:
    void picked(QUuid id);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void scrollToSelected();

    LettersListModel *m_model = nullptr;
    std::optional<QUuid> m_selected;
    bool m_shown = false;
};

} // namespace orvo
