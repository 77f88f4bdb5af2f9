#pragma once

#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace dunmar::test {

// A home of its own with files written straight into it.
class HomeFiles : public ::testing::Test
{
protected:
    QString at(const QString &name) const { return QDir(home.path()).filePath(name); }
    QString file(const QString &name, const QByteArray &bytes)
    {
        writeFile(at(name), bytes);
        return at(name);
    }

    ScopedHome home;
};

} // namespace dunmar::test
