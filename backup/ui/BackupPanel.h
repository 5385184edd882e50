#pragma once

#include "backup/BackupJobs.h"

#include <QFrame>

class QLineEdit;
class QRadioButton;

namespace lrvzq {

// One pop-up panel of the scheduling wizard and of the job overview: when (time), what (entries),
// where (location) or the name. Built anew each time it opens, so time and entries start from their
// first values.
class BackupPanel : public QFrame
{
    Q_OBJECT

public:
    enum Kind { Time, Entries, Location, Name };

    // location: what the location field shows first; userDir: the user's folder (a target inside
    // it is refused); jobNames: the names taken (the name panel refuses them).
    BackupPanel(Kind kind, const QString &location, const QString &userDir,
                const QStringList &jobNames, QWidget *parent);

    Kind kind() const { return m_kind; }
    // Sets the panel's fields of job; false (the user was told why) when a value is refused.
    bool applyTo(JobInfo &job) const;

signals:
    void applied();
    void cancelled();

private:
    Kind m_kind;
    QString m_userDir;
    QStringList m_jobNames;
    QRadioButton *m_first = nullptr;
    QRadioButton *m_second = nullptr;
    QLineEdit *m_edit = nullptr;

    void buildChoice(const char *captionKey, const char *caption, const char *firstKey,
                     const char *first, const char *secondKey, const char *second,
                     const QString &value, const char *objectPrefix);
    void buildLocation(const QString &location);
    void buildName();
    bool number(int *value) const;
};

} // namespace lrvzq
