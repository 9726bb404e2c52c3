#include "shell/TarvoApplication.h"

#include "platform/Errors.h"
#include "platform/MessageService.h"

#include <QLibraryInfo>
#include <QTranslator>

QString supportErrorText(const QString &message)
{
    return message + QStringLiteral("\r\r") + QStringLiteral("   Suporte técnico: \r") +
           QStringLiteral("   Departamento de Informática da Prefeitura - (00) 0000-0000");
}

void ApplicationEvents1Exception(const QString &message)
{
    Msg::error(supportErrorText(message));
}

TarvoApplication::TarvoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("qtTarvo"));
    // No display name: the window system would append it to every title.
    setApplicationVersion(QStringLiteral("1.0.0"));
    // Qt's own texts (edit menus, window menus, dialog buttons) in Portuguese.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto *t = new QTranslator(this);
        if (t->load(QString::fromLatin1(name), dir))
            installTranslator(t);
        else
            delete t;
    }
}

bool TarvoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AbortAction &) {
        // A handler gave up on purpose and has already told the user why, if at all.
    } catch (const TarvoError &e) {
        ApplicationEvents1Exception(e.message());
    } catch (const std::exception &e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        ApplicationEvents1Exception(QStringLiteral("Erro desconhecido."));
    }
    return false;
}
