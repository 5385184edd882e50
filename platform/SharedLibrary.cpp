#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace lrvzq {

namespace {

QString loaderError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

SharedLibrary::SharedLibrary(const char *fileName)
{
    // RTLD_NOW: a missing function shows here, not as a crash in the middle of a transfer.
    m_handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = loaderError();
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 cannot be loaded").arg(QString::fromLatin1(fileName));
    }
}

void *SharedLibrary::address(const char *symbol)
{
    if (!m_handle)
        return nullptr;
    dlerror();
    void *found = dlsym(m_handle, symbol);
    if (!found && m_error.isEmpty()) {
        m_error = loaderError();
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 is missing").arg(QString::fromLatin1(symbol));
    }
    return found;
}

} // namespace lrvzq
