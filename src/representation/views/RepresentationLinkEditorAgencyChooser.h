#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace orvo {

class OrvoSecondaryButton;
class RepresentationLinkEditorModel;
class TovelFloatingSearchField;

// The link editor's "Agency" field: loading, a failed load with its reload,
// or the agency search with the chosen agency (and "No agency") or the empty
// text under it.
class RepresentationLinkEditorAgencyChooser final : public QWidget
{
    Q_OBJECT

public:
    explicit RepresentationLinkEditorAgencyChooser(RepresentationLinkEditorModel *model, QWidget *parent = nullptr);

    TovelFloatingSearchField *searchField() const { return m_search; }

private:
    void refresh();

    RepresentationLinkEditorModel *m_model = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_failed = nullptr;
    QWidget *m_loaded = nullptr;
    TovelFloatingSearchField *m_search = nullptr;
    QWidget *m_chosenRow = nullptr;
    QLabel *m_chosenName = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace orvo
