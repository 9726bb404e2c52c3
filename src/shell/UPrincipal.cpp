/*
 * Main window of the program. It reads its settings from an INI file, connects to the database
 * through a supplied factory or Firebird, and opens the GERAL, SETOR and EMPRESA tables, recording
 * any failure in m_status. It builds the menu bar from menuTree and opens each item's screen in an
 * MDI area, using a process-wide registry of factories keyed by screen class and reusing a screen
 * that is already open. Two overlays sit on the MDI area and are repositioned on every move or
 * resize: a radio group of secretariats offered to master users, and a logged-in panel that
 * completeLogin fills before appending to the login log. The login dialog drives it through
 * setStartupStatus, applyMenuVisibility, offerSecretariatChoice and completeLogin.
 */
#include "shell/UPrincipal.h"

#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"
#include "shell/FocusColor.h"
#include "shell/IniFile.h"
#include "shell/Sessao.h"
#include "shell/USobre.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const char *const kIniName = "TARVOSECRETARIA.INI";
const char *const kIniSection = "DADOS";
// Height of the secretariat group per radio button: four secretariats make 140 pixels, and none
// makes 0.
const int kPixelsPerSecretariat = 35;

// Function-local static, so factories can be registered before any window exists and are shared by
// all instances.
QHash<QString, TFrmPrincipal::ScreenFactory> &screenRegistry()
{
    static QHash<QString, TFrmPrincipal::ScreenFactory> registry;
    return registry;
}

// Walks up the parent chain starting at the widget itself; returns null when the widget is not
// inside any MDI subwindow.
QMdiSubWindow *subWindowOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    return nullptr;
}

// The menus that work on one secretariat's data.
const char *const kSecretariatMenus[] = {"Cadastros_Base", "Movimentos", "Relatorio"};

} // namespace

// An empty iniDir falls back to the executable's folder.
TFrmPrincipal::TFrmPrincipal(const QString &iniDir, DbFactory dbFactory, QWidget *parent)
    : QMainWindow(parent),
      m_iniDir(iniDir.isEmpty() ? QCoreApplication::applicationDirPath() : iniDir)
{
    // The pictures live in the static library; nothing else would pull them in.
    Q_INIT_RESOURCE(tarvo);
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("qtMorvane"));
    // Both globals point at this window until the destructor (or, for FrmPrincipal, closeEvent)
    // clears them.
    FrmPrincipal = this;
    Shell::setInstance(this);

    // The data sets are created without a connection; connectDatabase gives them one and
    // FormCreate opens them, in that order.
    m_geral = std::make_unique<ClientDataSet>();
    m_geral->setObjectName(QStringLiteral("tb_geral"));
    m_geral->setCommandText(QStringLiteral("SELECT * FROM GERAL"));
    m_setor = std::make_unique<ClientDataSet>();
    m_setor->setObjectName(QStringLiteral("TB_Setor"));
    m_setor->setCommandText(QStringLiteral("SELECT * \r\nFROM SETOR\r\n\r\n"));
    connect(m_setor.get(), &ClientDataSet::afterOpen, this, [this] {
        if (Field *f = m_setor->findField(QStringLiteral("NOME")))
            f->setDisplayLabel(QStringLiteral("Setor"));
        if (Field *f = m_setor->findField(QStringLiteral("CDSETOR")))
            f->setRequired(true);
    });
    m_empresa = std::make_unique<ClientDataSet>();
    m_empresa->setObjectName(QStringLiteral("tb_Empresa"));
    m_empresa->setCommandText(QStringLiteral("SELECT * FROM EMPRESA"));
    connect(m_empresa.get(), &ClientDataSet::afterOpen, this, [this] {
        if (Field *f = m_empresa->findField(QStringLiteral("CDEMPRESA")))
            f->setRequired(true);
    });

    buildClientArea();
    buildMenu();
    buildStatusBar();

    m_cbAcesso = new QCheckBox(
        QStringLiteral("Utiliza Controle de Acesso (Verifica opções de Menu)"), this);
    m_cbAcesso->setObjectName(QStringLiteral("CB_Acesso"));
    // Access control is always on and the user cannot change it; runAtStartup reads this box.
    m_cbAcesso->setChecked(true);
    m_cbAcesso->setEnabled(false);
    m_cbAcesso->hide();

    connectDatabase(dbFactory);
    FormCreate();
}

TFrmPrincipal::~TFrmPrincipal()
{
    // FormDestroy: stop following the focus before the widgets go.
    delete m_focus;
    m_focus = nullptr;
    // Screens and tables still use the connection while they close.
    if (m_mdi)
        qDeleteAll(m_mdi->subWindowList());
    // The data sets go before the connection they use.
    m_geral.reset();
    m_setor.reset();
    m_empresa.reset();
    m_db.reset();
    // Each global is cleared only if it still points here, so a registration by another window is
    // left alone.
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
    if (Shell::instance() == this)
        Shell::setInstance(nullptr);
}

TFrmPrincipal *TFrmPrincipal::instance() { return FrmPrincipal; }

// ---- configuration and start-up --------------------------------------------------------

QString TFrmPrincipal::iniFileName() const
{
    return findFileNoCase(m_iniDir, QString::fromLatin1(kIniName));
}

QString TFrmPrincipal::iniValue(const QString &key, const QString &defaultValue) const
{
    return readIniValue(iniFileName(), QString::fromLatin1(kIniSection), key, defaultValue);
}

DbLocation TFrmPrincipal::DB_TarvoBeforeConnect() const
{
    DbLocation loc;
    // SERVIDOR has no default, so an INI without that key leaves the database empty; user and
    // password keep DbLocation's own values when their keys are absent.
    loc.database = iniValue(QStringLiteral("SERVIDOR"));
    loc.user = iniValue(QStringLiteral("USUARIO"), loc.user);
    loc.password = iniValue(QStringLiteral("SENHA"), loc.password);
    return loc;
}

void TFrmPrincipal::connectDatabase(const DbFactory &factory)
{
    const DbLocation loc = DB_TarvoBeforeConnect();
    try {
        // A missing server goes down the same TarvoError path as a failed connection, so both are
        // reported once and set StatusFailed.
        if (loc.database.isEmpty())
            throw TarvoError(
                QStringLiteral("O banco de dados não está configurado: informe a chave SERVIDOR "
                               "da seção [DADOS] do arquivo \"%1\".")
                    .arg(QDir::toNativeSeparators(iniFileName())));
        // A supplied factory takes precedence over openFirebird.
        m_db = factory ? factory(loc) : openFirebird(loc);
    } catch (const TarvoError &e) {
        m_db.reset();
        Msg::error(QStringLiteral("Não foi possível conectar ao banco de dados.\r\r") + e.message());
        m_status = StatusFailed;
    }
    // The data sets get the connection even when it is null after a failure; FormCreate then
    // leaves them closed.
    m_geral->setDb(m_db.get());
    m_setor->setDb(m_db.get());
    m_empresa->setDb(m_db.get());
}

void TFrmPrincipal::FormCreate()
{
    // Focus colouring is installed even when there is no database.
    m_focus = new FocusColor(this);
    m_focus->install();

    if (!m_db)
        return; // already reported; the program ends without a login
    // A failure from any table, whether a TarvoError or a standard exception, gives the same
    // message and StatusFailed, which stops runAtStartup from showing the login.
    try {
        m_geral->open();
        m_setor->open();
        m_empresa->open();
    } catch (const TarvoError &e) {
        Msg::error(QStringLiteral("Não foi possível abrir as tabelas do sistema.\r\r") + e.message());
        m_status = StatusFailed;
    } catch (const std::exception &e) {
        Msg::error(QStringLiteral("Não foi possível abrir as tabelas do sistema.\r\r") +
                   QString::fromUtf8(e.what()));
        m_status = StatusFailed;
    }
}

void TFrmPrincipal::closeEvent(QCloseEvent *event)
{
    // Only visible subwindows count; hidden ones do not block closing.
    int open = 0;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!sub->isHidden())
            ++open;
    if (open > 0) {
        Msg::information(QStringLiteral(
            "ATENÇÃO : Existe(m) uma ou mais janelas abertas no momento !!!\rFeche todas as "
            "janelas antes de encerrar a execução do Sistema ?"));
        // Ignoring the event keeps the program running until every screen is closed.
        event->ignore();
        return;
    }
    m_geral->close();
    m_setor->close();
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
    event->accept();
}

// ---- window layout -------------------------------------------------------------------

void TFrmPrincipal::buildClientArea()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header panel stays hidden until a secretariat choice is offered.
    m_painelSetor = new QFrame(central);
    m_painelSetor->setObjectName(QStringLiteral("Painel_setor"));
    m_painelSetor->setFrameShape(QFrame::Panel);
    m_painelSetor->setFrameShadow(QFrame::Raised);
    m_painelSetor->setAutoFillBackground(true);
    QPalette pp = m_painelSetor->palette();
    pp.setColor(QPalette::Window, QColor(0, 0, 128));
    pp.setColor(QPalette::WindowText, Qt::white);
    m_painelSetor->setPalette(pp);
    auto *header = new QHBoxLayout(m_painelSetor);
    header->setContentsMargins(8, 4, 8, 4);
    auto *headerTitle = new QLabel(QStringLiteral("qtTarvo - Controle de Gastos"), m_painelSetor);
    headerTitle->setObjectName(QStringLiteral("Painel_Setor2"));
    m_painelSetor1 = new QLabel(QStringLiteral(" » Escolha uma Secretaria «"), m_painelSetor);
    m_painelSetor1->setObjectName(QStringLiteral("Painel_Setor1"));
    QFont hf = m_painelSetor1->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 2);
    headerTitle->setFont(hf);
    m_painelSetor1->setFont(hf);
    header->addWidget(headerTitle);
    header->addStretch();
    header->addWidget(m_painelSetor1);
    m_painelSetor->hide();
    column->addWidget(m_painelSetor);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // Lies over the client area like the old radio group; hidden while a screen works.
    m_rdbSetor = new QGroupBox(QStringLiteral("ESCOLHA A SECRETARIA"), central);
    m_rdbSetor->setObjectName(QStringLiteral("Rdb_setor"));
    m_rdbSetor->setAutoFillBackground(true);
    auto *radios = new QVBoxLayout(m_rdbSetor);
    radios->setContentsMargins(10, 4, 10, 4);
    radios->setSpacing(0);
    // The buttons are exclusive, and their ids are row positions in TB_Setor, which Rdb_setorClick
    // maps back to a row.
    m_rdbGroup = new QButtonGroup(this);
    m_rdbGroup->setExclusive(true);
    connect(m_rdbGroup, &QButtonGroup::idClicked, this, [this] { Rdb_setorClick(); });
    // The group is a child of the central widget but not part of its layout, so it floats wherever
    // placeOverlays puts it.
    m_rdbSetor->setFixedWidth(340);
    m_rdbSetor->hide();

    // The logged-in display sits on the background, under any screen.
    m_loginPanel = new QWidget(m_mdi->viewport());
    m_loginPanel->setObjectName(QStringLiteral("Painel_login"));
    auto *grid = new QGridLayout(m_loginPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_imageGR = new QLabel(m_loginPanel);
    m_imageGR->setObjectName(QStringLiteral("image_GR"));
    m_imageGR->setPixmap(QPixmap(QStringLiteral(":/images/image_GR.png")));
    m_imageGR->hide();
    auto makeLabel = [this](const char *name, bool bold) {
        auto *l = new QLabel(m_loginPanel);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setPointSize(f.pointSize() + 2);
        f.setBold(bold);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        return l;
    };
    m_lbNome = makeLabel("lb_nome", false);
    m_lbNome1 = makeLabel("Lb_nome1", true);
    m_lbLogado = makeLabel("lb_logado", false);
    m_lbLogado1 = makeLabel("Lb_logado1", true);
    m_lbNome->hide();
    m_lbLogado->hide();
    grid->addWidget(m_imageGR, 0, 0, 2, 1);
    grid->addWidget(m_lbNome, 0, 1);
    grid->addWidget(m_lbNome1, 0, 2);
    grid->addWidget(m_lbLogado, 1, 1);
    grid->addWidget(m_lbLogado1, 1, 2);
    // Lowered so that subwindows in the viewport draw over it.
    m_loginPanel->lower();

    m_background = QPixmap(QStringLiteral(":/images/fundo.png"));
    // Filters on both the area and its viewport keep the background and the overlays in step with
    // every move or resize.
    m_mdi->viewport()->installEventFilter(this);
    m_mdi->installEventFilter(this);
}

void TFrmPrincipal::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Seven panels: a frameless caption sized to its text, five framed shortcut hints at least 95
    // pixels wide, and an empty last panel with stretch 1 that takes the remaining width.
    const QString texts[] = {
        QStringLiteral("Utilize as seguintes Teclas de Atalho p/ as operações"),
        QStringLiteral("<F4> Inserir"),
        QStringLiteral("<F5> Alterar"),
        QStringLiteral("<F6> Deletar"),
        QStringLiteral("<F7> Gravar"),
        QStringLiteral("<F8> Cancelar"),
        QString(),
    };
    int i = 0;
    for (const QString &text : texts) {
        auto *panel = new QLabel(text, bar);
        panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        if (i == 0) {
            panel->setFrameShape(QFrame::NoFrame);
            panel->setContentsMargins(4, 0, 12, 0);
            panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(text) + 16);
        } else {
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            panel->setAlignment(Qt::AlignCenter);
            panel->setMinimumWidth(95);
        }
        bar->addWidget(panel, i == 6 ? 1 : 0);
        ++i;
    }
}

void TFrmPrincipal::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const QVector<MenuDef> &tree = menuTree();
    // parents[n] holds the latest menu created at level n, so an entry at level n+1 goes under it,
    // and level 1 goes on the bar itself; four slots serve levels 1 to 3.
    QMenu *parents[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < tree.size(); ++i) {
        const MenuDef &def = tree[i];
        const QString name = QString::fromLatin1(def.name);
        const QString caption = QString::fromUtf8(def.caption);
        // An entry becomes a submenu only when the next entry is deeper. With Cadastros at level 1
        // followed by Setor at level 2, Cadastros opens a menu and Setor is added to it.
        const bool hasChildren = i + 1 < tree.size() && tree[i + 1].level > def.level;
        QMenu *parent = def.level > 1 ? parents[def.level - 1] : nullptr;
        // A caption of "-" makes a separator, which still takes the entry's name.
        if (caption == QLatin1String("-")) {
            QAction *sep = parent ? parent->addSeparator() : bar->addSeparator();
            sep->setObjectName(name);
            continue;
        }
        if (hasChildren) {
            QMenu *m = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            m->setObjectName(name);
            m->menuAction()->setObjectName(name);
            parents[def.level] = m;
            m_menus.insert(name, m);
            // Submenus are stored in m_items as well, through their menu actions, so showing,
            // hiding and enabling by name reach whole menus.
            m_items.insert(name, m->menuAction());
            continue;
        }
        QAction *a = parent ? parent->addAction(caption) : bar->addAction(caption);
        a->setObjectName(name);
        m_items.insert(name, a);
        // The definition is captured by value, so the lambda does not depend on the tree's
        // storage.
        connect(a, &QAction::triggered, this, [this, def] { menuItemClick(def); });
    }
}

bool TFrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        // Only viewport resizes repaint the background, while moves and resizes of either widget
        // reposition the overlays; the event is always passed on.
        if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
            paintBackground();
        if (watched == m_mdi || watched == m_mdi->viewport())
            placeOverlays();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmPrincipal::paintBackground()
{
    const QSize size = m_mdi->viewport()->size();
    // An empty viewport has nothing to paint, so no zero-size pixmap is made.
    if (size.isEmpty())
        return;
    QPixmap canvas(size);
    canvas.fill(QColor(58, 110, 165));
    if (!m_background.isNull()) {
        QPainter p(&canvas);
        // The picture is scaled to fit 80% of the viewport keeping its aspect ratio, but never
        // enlarged past its own size. In a 1000x800 viewport a 400x300 picture stays 400x300 at
        // (300, 250), while a 2000x1000 one shrinks to 800x400 at (100, 200).
        const QSize fit = m_background.size().scaled(size * 0.8, Qt::KeepAspectRatio);
        const QSize drawn = fit.width() > m_background.width() ? m_background.size() : fit;
        const QRect target(QPoint((size.width() - drawn.width()) / 2,
                                  (size.height() - drawn.height()) / 2),
                           drawn);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, m_background);
    }
    // The composed picture becomes the MDI background brush and is rebuilt only when the viewport
    // is resized.
    m_mdi->setBackground(QBrush(canvas));
}

void TFrmPrincipal::placeOverlays()
{
    // The MDI geometry is in the central widget's coordinates, which the radio group shares as its
    // parent, so the group sits 16 pixels inside the area's top-left corner.
    const QRect area = m_mdi->geometry();
    m_rdbSetor->move(area.left() + 16, area.top() + 16);
    m_rdbSetor->raise();

    // The login panel is resized to its content first, then placed 16 pixels inside the viewport's
    // bottom-right corner.
    m_loginPanel->adjustSize();
    const QSize vp = m_mdi->viewport()->size();
    m_loginPanel->move(vp.width() - m_loginPanel->width() - 16,
                       vp.height() - m_loginPanel->height() - 16);
    m_loginPanel->lower();
}

// ---- menu and screens ----------------------------------------------------------------

void TFrmPrincipal::registerScreen(const QString &screenClass, ScreenFactory factory)
{
    // Registering a class again replaces its earlier factory.
    screenRegistry().insert(screenClass, std::move(factory));
}

bool TFrmPrincipal::isScreenRegistered(const QString &screenClass)
{
    return screenRegistry().contains(screenClass);
}

QWidget *TFrmPrincipal::openScreenOf(const QString &screenClass) const
{
    // Returns null when no screen of that class has been recorded.
    return m_screens.value(screenClass).data();
}

QWidget *TFrmPrincipal::openScreen(const QString &screenClass, const QString &caption)
{
    // A screen that is already open is brought forward instead of created again; a minimized one
    // is shown maximized.
    if (QWidget *open = openScreenOf(screenClass)) {
        if (QMdiSubWindow *sub = subWindowOf(open)) {
            if (sub->isMinimized())
                sub->showMaximized();
            else
                sub->show();
            sub->raise();
            m_mdi->setActiveSubWindow(sub);
        }
        return open;
    }
    const ScreenFactory factory = screenRegistry().value(screenClass);
    // Unregistered classes and factories that return null both give null and open nothing.
    if (!factory)
        return nullptr;
    QWidget *w = factory();
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The menu caption becomes the title only when the factory set none.
    if (w->windowTitle().isEmpty())
        w->setWindowTitle(caption);
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    // Both the widget and its frame are deleted on close, so closing either one frees the screen.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A screen that closes itself takes its frame along.
    if (sub != w)
        connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
    // This entry lets later clicks find the open screen through openScreenOf.
    m_screens.insert(screenClass, w);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    return w;
}

void TFrmPrincipal::menuItemClick(const MenuDef &def)
{
    const QString name = QString::fromLatin1(def.name);
    // Two items act on the window itself; every other item opens its screen, and an item with no
    // screen does nothing.
    if (name == QLatin1String("Equipe")) {
        EquipeClick();
        return;
    }
    if (name == QLatin1String("Sair_")) {
        Sair_Click();
        return;
    }
    const QString screenClass = QString::fromLatin1(def.screen);
    if (!screenClass.isEmpty())
        openScreen(screenClass, QString::fromUtf8(def.screenCaption));
}

void TFrmPrincipal::EquipeClick()
{
    // The about dialog is built once and reused on every later click.
    if (!m_sobre)
        m_sobre = new TFrmSobre(this);
    m_sobre->exec();
}

// Closing goes through closeEvent, so open screens still block the exit.
void TFrmPrincipal::Sair_Click() { close(); }

QAction *TFrmPrincipal::menuItem(const QString &name) const { return m_items.value(name); }

QMenu *TFrmPrincipal::menu(const QString &name) const { return m_menus.value(name); }

bool TFrmPrincipal::isMenuItemShown(const QString &name) const
{
    QAction *item = menuItem(name);
    // Unknown names count as not shown.
    if (!item)
        return false;
    // Walk up through the menus that hold the item.
    for (;;) {
        if (!item->isVisible())
            return false;
        // A submenu's own action belongs to that submenu, so when the walk meets it, it steps one
        // level further up. For a leaf in Cadastros, the leaf is checked, then Cadastros's action,
        // whose holder becomes the menu bar; the bar is no QMenu, so the walk returns true. Any
        // hidden step returns false.
        auto *holder = qobject_cast<QMenu *>(item->parent());
        if (holder && holder->menuAction() == item)
            holder = qobject_cast<QMenu *>(holder->parent());
        if (!holder)
            return true;
        item = holder->menuAction();
    }
}

void TFrmPrincipal::forEachMenuItem(const std::function<void(QAction *, int)> &fn) const
{
    // walk calls itself through the reference capture, which works because it is only invoked
    // after it has been initialised.
    const std::function<void(const QList<QAction *> &, int)> walk =
        [&](const QList<QAction *> &actions, int level) {
            for (QAction *a : actions) {
                if (a->isSeparator())
                    continue;
                fn(a, level);
                // Depth-first: a submenu's entry is reported before its contents, only levels 1 to
                // 3 are visited, as in buildMenu, and separators are skipped.
                if (level < 3 && a->menu())
                    walk(a->menu()->actions(), level + 1);
            }
        };
    walk(menuBar()->actions(), 1);
}

void TFrmPrincipal::applyMenuVisibility(
    const std::function<std::optional<bool>(const QString &)> &visible)
{
    forEachMenuItem([&](QAction *item, int) {
        // nullopt leaves the item's current visibility as it is.
        if (const std::optional<bool> v = visible(item->objectName()))
            item->setVisible(*v);
    });
}

// ---- secretariat choice --------------------------------------------------------------

void TFrmPrincipal::enableSecretariatMenus(bool enabled)
{
    // Names that are not in the menu are skipped.
    for (const char *name : kSecretariatMenus)
        if (QAction *a = menuItem(QString::fromLatin1(name)))
            a->setEnabled(enabled);
}

void TFrmPrincipal::offerSecretariatChoice()
{
    // The secretariat menus stay disabled until a radio is clicked.
    enableSecretariatMenus(false);

    const QList<QAbstractButton *> old = m_rdbGroup->buttons();
    // Earlier radios are removed first, so offering the choice again rebuilds the list rather than
    // adding to it.
    for (QAbstractButton *b : old) {
        m_rdbGroup->removeButton(b);
        delete b;
    }
    int count = 0;
    if (m_setor->isOpen()) {
        // TB_Setor's cursor runs from the first row to the end, and each row's position becomes
        // its radio's id.
        m_setor->first();
        while (!m_setor->eof()) {
            const QString nome = m_setor->value(QStringLiteral("NOME")).toString();
            // Ampersands are doubled so the name shows literally rather than as a shortcut marker;
            // the raw name is kept in the "nome" property.
            auto *radio = new QRadioButton(QString(nome).replace('&', QLatin1String("&&")),
                                           m_rdbSetor);
            radio->setProperty("nome", nome);
            m_rdbSetor->layout()->addWidget(radio);
            m_rdbGroup->addButton(radio, count++);
            m_setor->next();
        }
    }
    // With no rows the group has zero height.
    m_rdbSetor->setFixedHeight(kPixelsPerSecretariat * count);
    // This flag lets setSecretariatChoiceVisible act only after the first offer.
    m_choiceOffered = true;
    m_painelSetor->show();
    m_rdbSetor->show();
    placeOverlays();
}

void TFrmPrincipal::Rdb_setorClick()
{
    // -1 means no radio is checked.
    const int index = m_rdbGroup->checkedId();
    if (index < 0)
        return;
    // Ids at or beyond the table's current row count are ignored.
    if (!m_setor->isOpen() || index >= m_setor->recordCount())
        return;
    const int codeField = m_setor->fieldIndex(QStringLiteral("CDSETOR"));
    // The id is a row position; it goes through physRow before valueAt reads CDSETOR.
    gCodSetor = m_setor->valueAt(m_setor->physRow(index), codeField).toInt();
    gNomeSetor = m_rdbGroup->checkedButton()->property("nome").toString();
    enableSecretariatMenus(true);
    m_painelSetor1->setText(QStringLiteral(" Secretaria Logado:  ") + gNomeSetor);
}

void TFrmPrincipal::setSecretariatChoiceVisible(bool visible)
{
    // Before the first offer this does nothing, so it can be called for any user.
    if (!m_choiceOffered)
        return;
    m_rdbSetor->setVisible(visible);
    if (visible)
        placeOverlays();
}

// ---- login -----------------------------------------------------------------------------

QString TFrmPrincipal::loginLogPath() const
{
    const QString configured = iniValue(QStringLiteral("LOG"));
    // A LOG key in the INI overrides the platform default; outside Windows the default puts the
    // log beside the INI file.
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Quantera\\qtmorvane\\BD\\qtTarvo.log");
#else
    return QDir(QFileInfo(iniFileName()).absolutePath()).filePath(QStringLiteral("qtTarvo.log"));
#endif
}

QString TFrmPrincipal::loginLogLine(const QDateTime &when, const QString &nome, int codigo)
{
    // Line layout: the date as dd/MM/yy, two spaces, the time as hh:mm, five spaces, the name,
    // twelve spaces, the code, then CRLF. For user ANA with code 7 the line ends in ANA, twelve
    // spaces, 7.
    return when.toString(QStringLiteral("dd/MM/yy  hh:mm")) + QString(5, QLatin1Char(' ')) +
           nome + QString(12, QLatin1Char(' ')) + QString::number(codigo) +
           QStringLiteral("\r\n");
}

void TFrmPrincipal::completeLogin(const QDateTime &now)
{
    // The panel is filled before the log is written, so a failed write still leaves the user shown
    // as logged in.
    m_lbNome->setVisible(true);
    m_lbLogado->setVisible(true);
    m_lbNome->setText(QStringLiteral("Usuário:  "));
    m_lbNome1->setText(QStringLiteral("» ") + gNomeUsuario);
    m_imageGR->show();
    m_lbLogado->setText(QStringLiteral("Logado Desde: "));
    m_lbLogado1->setText(QStringLiteral("» ") + now.toString(QStringLiteral("hh:mm  dd/MM/yy")));
    placeOverlays();

    const QString path = loginLogPath();
    QFile log(path);
    // The log is read on Windows: names go out in its ANSI code page.
    const QByteArray line = loginLogLine(now, gNomeUsuario, gCodUsuario).toLatin1();
    // Append mode keeps earlier lines. A short write or a failed flush also counts as failure, and
    // the thrown message gives the native path and the file's error text.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line) != line.size() ||
        !log.flush())
        throw TarvoError(QStringLiteral("Não foi possível gravar o registro de acesso em \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), log.errorString()));
}
