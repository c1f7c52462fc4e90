/*
 * Loads Qt's Japanese base translation and installs it in the application; once that has worked,
 * further calls return true at once.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

bool QtTranslation::install()
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    // The unique_ptr deletes the translator on either failing return, and a later call tries
    // again.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    // Lives as long as the application, which keeps using it.
    translator->setParent(QCoreApplication::instance());
    installed = translator.release();
    return true;
}
