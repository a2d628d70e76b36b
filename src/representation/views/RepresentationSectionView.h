#pragma once

#include "representation/RepresentationSectionModel.h"
#include "representation/RepresentationSeams.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QDialog;
class QVBoxLayout;

class QAbstractButton;

namespace orvo {

class OrvoWindowConfirmation;
class SheetHost;

// The representation section of a person record: a heading (or, in a
// dossier, nothing: the embedding record puts its own panel there), then the
// member-shared entries, the link button, the links, the manual entries and
// the people the person represents; an error with "Try again", or a
// progress bar while nothing is shown yet. Rows take the stacked layout, or
// the two-column dossier layout. The unlink asks its window first.
//
// The view hosts the sheets the rows open, each shown exactly while the
// model's state for it is set: the link editor, the agent change, the manual
// form and a person's Directory destination. It reads the record again
// whenever its window becomes active. In a dossier the brand library's
// panel, when one is handed in, heads the section.
class RepresentationSectionView final : public QWidget
{
    Q_OBJECT

public:
    explicit RepresentationSectionView(RepresentationSectionModel *model, QWidget *parent = nullptr,
                                       RepresentationViewSeams seams = {});
    ~RepresentationSectionView() override;

    RepresentationSectionModel *model() const { return m_model; }
    OrvoWindowConfirmation *unlinkConfirmation() const { return m_confirmation; }
    SheetHost *editorSheet() const { return m_editorSheet; }
    SheetHost *agentSheet() const { return m_agentSheet; }
    SheetHost *manualSheet() const { return m_manualSheet; }
    SheetHost *destinationSheet() const { return m_destinationSheet; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void syncSheets();
    QWidget *brandPanel();
    QWidget *buildEditor(QDialog &dialog, std::optional<PersonRepresentation::Link> replacing);
    QWidget *buildManual(QDialog &dialog);
    QWidget *buildDestination(QDialog &dialog);
    QWidget *linkRow(const PersonRepresentation::Link &link, bool editable);
    QWidget *factRow(const RepresentationFact &fact, const QString &note, bool addButton);
    void sayWhyOff(QAbstractButton *button) const;
    QWidget *rowFrame(const QString &capacity, const QString &note, QWidget *details, QWidget *actions);

    RepresentationSectionModel *m_model = nullptr;
    RepresentationViewSeams m_seams;
    QVBoxLayout *m_stack = nullptr;
    QVBoxLayout *m_body = nullptr;
    // The body's widgets in order, each with a key of what it shows: a
    // change keeps every widget whose key it still shows.
    struct ShownPart
    {
        QString key;
        QWidget *widget = nullptr;
    };
    QList<ShownPart> m_parts;
    QWidget *m_brandPanel = nullptr;
    OrvoWindowConfirmation *m_confirmation = nullptr;
    SheetHost *m_editorSheet = nullptr;
    SheetHost *m_agentSheet = nullptr;
    SheetHost *m_manualSheet = nullptr;
    SheetHost *m_destinationSheet = nullptr;
    QPointer<QWidget> m_watchedWindow;
    bool m_loadedOnce = false;
};

} // namespace orvo
