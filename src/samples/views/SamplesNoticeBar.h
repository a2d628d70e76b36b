#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace orvo {

class SamplesState;

// The desk's notice under the banner: what failed, in the desk's words,
// with the one action that recovers (sign in again, reload, send the same
// request again) or a dismiss button. A confirmed write's notice takes no
// space. A sheet's own bar says it while the sheet is shown, and the desk's
// bar under the banner is then empty: one notice is said in one place.
class SamplesNoticeBar : public QWidget
{
    Q_OBJECT

public:
    enum class Place { desk, sheet };
    explicit SamplesNoticeBar(SamplesState &desk, QWidget *parent = nullptr, Place place = Place::desk);
    ~SamplesNoticeBar() override;
    // The action's caption ("[ RELOAD ]"); empty for the dismiss button.
    QString actionCaption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    // Whether a sheet over the desk shows its own bar now.
    bool sheetSaysIt() const;
    static void syncDeskBars();

    QPointer<SamplesState> m_desk;
    Place m_place = Place::desk;
    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_code;
    QAbstractButton *m_action;
    QAbstractButton *m_dismiss;
};

} // namespace orvo
