#pragma once

#include <QByteArray>
#include <QString>

struct zip;

namespace lrvzq {

// A ZIP archive opened for reading members by their exact names, each bounded in size.
class PackageArchive
{
public:
    PackageArchive() = default;
    ~PackageArchive();
    PackageArchive(const PackageArchive &) = delete;
    PackageArchive &operator=(const PackageArchive &) = delete;

    [[nodiscard]] bool open(const QString &path, QString *error = nullptr);
    bool hasMember(const QString &name) const;
    // False with a reason when the member is missing, larger than maxSize or damaged.
    [[nodiscard]] bool readMember(const QString &name, qint64 maxSize, QByteArray *bytes,
                                  QString *error = nullptr) const;

private:
    struct zip *m_zip = nullptr;
};

} // namespace lrvzq
