#pragma once

#include "lang/Messages.h"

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

} // namespace lrvzq::entrymsg
