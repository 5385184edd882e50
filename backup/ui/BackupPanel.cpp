/*
 * Builds a small panel for one part of a backup job and copies the user's input into that job. The
 * constructor picks one of three builders by kind: time and entries share a pair of options with a
 * number field, while location and name have a text field. The Apply and Cancel buttons only emit
 * signals; whoever opened the panel then calls applyTo(), which checks the input, tells the user
 * about a bad value and changes the job only when the value is good.
 */
#include "backup/ui/BackupPanel.h"

#include "lang/Translate.h"
#include "platform/ui/Prompt.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kMain = QStringLiteral("backup_main");

QString text(const char *key, const char *english)
{
    return translate(kMain, QLatin1String(key), QLatin1String(english));
}

// Clicking into the number field chooses its option, as typing does.
class FocusChooser : public QObject
{
public:
    FocusChooser(QRadioButton *option, QObject *parent)
        : QObject(parent)
        , m_option(option)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Focus covers the Tab key as well as the mouse; the mouse press covers a click into a
        // field that already has the focus.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            m_option->setChecked(true);
        // False passes the event on, so the field still takes the focus and places its cursor.
        return false;
    }

private:
    QRadioButton *m_option;
};
} // namespace

// Each builder must set a QVBoxLayout on the panel, because the button row is added by casting
// layout() to that type. A new kind needs a builder that does the same.
BackupPanel::BackupPanel(Kind kind, const QString &location, const QString &userDir,
                         const QStringList &jobNames, QWidget *parent)
    : QFrame(parent)
    , m_kind(kind)
    , m_userDir(userDir)
    , m_jobNames(jobNames)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    switch (kind) {
    case Time:
        setObjectName(QStringLiteral("panel_time"));
        buildChoice("caption_frame_backupinterval", "Choose interval", "frame_time_onquit",
                    "On quitting Lorvenda ZQ", "frame_time_oninterval", "All x days",
                    QStringLiteral("14"), "days");
        break;
    case Entries:
        setObjectName(QStringLiteral("panel_entries"));
        buildChoice("caption_frame_backupentries", "Select entries", "frame_files_allentries",
                    "All entries", "frame_files_yearselection", "Entries of",
                    QStringLiteral("2012"), "year");
        break;
    case Location:
        setObjectName(QStringLiteral("panel_location"));
        buildLocation(location);
        break;
    case Name:
        setObjectName(QStringLiteral("panel_name"));
        buildName();
        break;
    }
    auto *apply = new QPushButton(text("button_apply", "Apply"), this);
    apply->setObjectName(QStringLiteral("btn_apply"));
    apply->setDefault(true);
    auto *cancel = new QPushButton(text("button_cancel", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("btn_panelcancel"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(apply);
    row->addWidget(cancel);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(apply, &QPushButton::clicked, this, &BackupPanel::applied);
    connect(cancel, &QPushButton::clicked, this, &BackupPanel::cancelled);
    // Comes after the last text of the constructor has been looked up.
    releaseLanguageFile();
}

// Builds two options, the second with a number field beside it. It sets m_first, m_second and
// m_edit, which applyTo() needs for these kinds; the other builders leave the two options null.
void BackupPanel::buildChoice(const char *captionKey, const char *caption, const char *firstKey,
                              const char *first, const char *secondKey, const char *second,
                              const QString &value, const char *objectPrefix)
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("<b>%1</b>").arg(text(captionKey, caption)), this);
    m_first = new QRadioButton(text(firstKey, first), this);
    m_first->setObjectName(QStringLiteral("option_first"));
    m_second = new QRadioButton(text(secondKey, second), this);
    m_second->setObjectName(QStringLiteral("option_second"));
    // The first option is chosen at the start, so the number shown, such as 14, has no effect
    // until the second one is chosen.
    m_first->setChecked(true);
    m_edit = new QLineEdit(value, this);
    m_edit->setObjectName(QLatin1String("edit_") + QLatin1String(objectPrefix));
    // Nine digits are at most 999999999, which fits an int. The pattern also allows an empty
    // field, which number() then refuses.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_edit));
    m_edit->setMaximumWidth(80);
    // The field is the parent of the filter and deletes it along with itself.
    m_edit->installEventFilter(new FocusChooser(m_second, m_edit));
    // textEdited is emitted for the user's typing only, not when the program sets the text.
    connect(m_edit, &QLineEdit::textEdited, m_second, [this] { m_second->setChecked(true); });
    auto *secondRow = new QHBoxLayout;
    secondRow->addWidget(m_second);
    secondRow->addWidget(m_edit);
    secondRow->addStretch();
    layout->addWidget(header);
    layout->addWidget(m_first);
    layout->addLayout(secondRow);
}

void BackupPanel::buildLocation(const QString &location)
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(
        QStringLiteral("<b>%1</b>").arg(text("caption_frame_backuplocation", "Choose location")),
        this);
    // Serves as the label and again as the title of the folder dialog. The click handler keeps its
    // own copy, as it runs long after this method has returned.
    const QString labelText
        = text("frame_target_label", "Choose location for storing backup files");
    auto *label = new QLabel(labelText, this);
    m_edit = new QLineEdit(location, this);
    m_edit->setObjectName(QStringLiteral("edit_target"));
    m_edit->setMinimumWidth(320);
    label->setBuddy(m_edit);
    auto *choose = new QToolButton(this);
    choose->setObjectName(QStringLiteral("btn_choose"));
    choose->setText(text("frame_target_button", "..."));
    connect(choose, &QToolButton::clicked, this, [this, labelText] {
        const QString dir = ui::Prompt::existingDirectory(this, labelText, m_edit->text());
        // An empty result means that no folder was chosen; the typed text then stays.
        if (!dir.isEmpty())
            m_edit->setText(withFinalSeparator(dir));
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_edit);
    row->addWidget(choose);
    layout->addWidget(header);
    layout->addWidget(label);
    layout->addLayout(row);
}

// The name field starts empty and accepts any text; the name is checked only when applyTo() runs.
void BackupPanel::buildName()
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(
        QStringLiteral("<b>%1</b>").arg(text("caption_frame_backupname", "Enter name for backup")),
        this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit_name"));
    m_edit->setMinimumWidth(240);
    layout->addWidget(header);
    layout->addWidget(m_edit);
}

// Reads the field as a decimal number and tells the user when that fails, as with an empty field.
// applyTo() calls it only when the second option is chosen, so a bad number behind the first one
// does no harm.
bool BackupPanel::number(int *value) const
{
    bool ok = false;
    *value = m_edit->text().toInt(&ok, 10);
    if (!ok)
        ui::Prompt::error(const_cast<BackupPanel *>(this),
                          text("msg_notanumber", "\"%1\" is not a valid number.")
                              .replace(QLatin1String("%1"), m_edit->text()));
    return ok;
}

// Each case checks its value before it writes to job, so a false result leaves job as it was.
// Fields that belong to other kinds are not touched.
bool BackupPanel::applyTo(JobInfo &job) const
{
    auto *self = const_cast<BackupPanel *>(this);
    int value = 0;
    switch (m_kind) {
    case Time:
        if (m_second->isChecked() && !number(&value))
            return false;
        // The second option with "14" gives mode 1 and days 14. The first gives mode 0 and leaves
        // days at its former value.
        job.mode = m_second->isChecked() ? 1 : 0;
        if (job.mode == 1)
            job.days = value;
        return true;
    case Entries:
        if (m_second->isChecked() && !number(&value))
            return false;
        // Works like the time case: the year is written only when the second option is chosen, and
        // otherwise keeps its old value.
        job.entriesToSave = m_second->isChecked() ? 1 : 0;
        if (job.entriesToSave == 1)
            job.year = value;
        return true;
    case Location: {
        // " /backup " becomes "/backup/". The check sees the same text that is stored, not the raw
        // input.
        const QString target = withFinalSeparator(m_edit->text().trimmed());
        const QString refused = refusedTargetDir(target, m_userDir);
        if (!refused.isEmpty()) {
            ui::Prompt::error(self, refused);
            return false;
        }
        job.targetDir = target;
        return true;
    }
    case Name: {
        // Unlike the folder, the name is not trimmed: it is checked and stored exactly as typed.
        const QString refused = refusedJobName(m_edit->text(), m_jobNames);
        if (!refused.isEmpty()) {
            ui::Prompt::error(self, refused);
            return false;
        }
        job.name = m_edit->text();
        return true;
    }
    }
    return false;
}

} // namespace lrvzq
