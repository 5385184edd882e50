#pragma once

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "richtext/BodyLimits.h"

// Texts of the shared message catalogue used by the entry store.
namespace lrvzq::entrymsg {

inline QString saveFailed()
{
    return msg(MSG_SAVEFAILED);
}
inline QString entryWord()
{
    return msg(MSG_ENTRY);
}
inline QString openedEntry()
{
    return msg(MSG_OPENEDENTRY);
}
// A file or body above RichText::MaxBodyBytes, which is never read.
inline QString fileTooLarge(const QString &path)
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_filetoolarge"),
                     QStringLiteral("%1 is larger than %2 MB and is not read."))
        .arg(path)
        .arg(RichText::MaxBodyBytes / (1024 * 1024));
}
inline QString bodyTooLarge()
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_bodytoolarge"),
                     QStringLiteral("The entry is larger than %1 MB and cannot be stored. Remove "
                                    "some pictures and save again."))
        .arg(RichText::MaxBodyBytes / (1024 * 1024));
}
// What the reader's limits left out of a body that was opened.
inline QString bodyCut()
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_bodycut"),
                     QStringLiteral("This entry is too large or damaged to be read completely; "
                                    "only the part before the damage is shown. Saving it keeps "
                                    "only this part."));
}
inline QString picturesHidden()
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_pictureshidden"),
                     QStringLiteral("Some pictures of this entry are too large to be shown and "
                                    "appear as placeholders. They are kept when the entry is "
                                    "saved."));
}

// The message for what the reader's limits left out; empty when nothing was.
inline QString bodyLimitsText(const RichText::ReadReport &report)
{
    if (report.cut)
        return bodyCut();
    return report.picturesHidden ? picturesHidden() : QString();
}

} // namespace lrvzq::entrymsg
