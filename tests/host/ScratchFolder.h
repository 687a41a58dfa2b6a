// A fresh folder made the current one for one test case: a run looks up its
// source file there, and whatever a case writes goes away with the folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QSettings>
#include <QTemporaryDir>

class ScratchFolder {
public:
    ScratchFolder() : previous_(QDir::currentPath())
    {
        entered_ = dir_.isValid() && QDir::setCurrent(dir_.path());
    }
    ~ScratchFolder() { QDir::setCurrent(previous_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsEntered() const { return entered_; }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    bool Write(const QString& name, const QByteArray& text) const
    {
        QFile file(FilePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private:
    QTemporaryDir dir_;
    QString previous_;
    bool entered_ = false;
};

// The window's settings (its recent files) in a folder of this test process
// alone: test programs that run at once must not share them, nor touch the
// user's own.
inline void UsePrivateSettings()
{
    static QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}
