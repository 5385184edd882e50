#pragma once

#include <QString>

namespace lrvzq {

// A shared library opened when it is first needed instead of at program start (glibc loads every
// linked library before main()). The name is always a fixed constant of the caller. The library
// stays loaded for the life of the process, so resolved functions never dangle.
class SharedLibrary
{
public:
    explicit SharedLibrary(const char *fileName);
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    // True while the library is open and every symbol asked for so far was found.
    bool ok() const { return m_handle && m_error.isEmpty(); }
    // Why it is not usable: the loader's message, or the first symbol that was missing.
    const QString &error() const { return m_error; }

    // Sets function to the symbol's address, or to nullptr (and ok() to false) when it is missing.
    template<typename Function> void resolve(Function &function, const char *symbol)
    {
        function = reinterpret_cast<Function>(address(symbol));
    }

private:
    void *address(const char *symbol);

    void *m_handle = nullptr;
    QString m_error;
};

} // namespace lrvzq
