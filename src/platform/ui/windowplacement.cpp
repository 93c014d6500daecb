#include "windowplacement.h"

#include "platform/registry.h"

#include <QWidget>

namespace florasta::platform {

namespace {

constexpr auto GeometryValue = "Geometry";
constexpr auto StateValue = "State";

} // namespace

WindowPlacement::WindowPlacement(QWidget *window, QString program, QString section)
    : m_window(window)
    , m_program(std::move(program))
    , m_section(std::move(section)) {}

QString WindowPlacement::keyPath() const {
    return QStringLiteral("\\Software\\%1\\%2").arg(m_program, m_section);
}

bool WindowPlacement::restore() {
    Registry reg(RootKey::CurrentUser);
    if (!reg.openKey(keyPath(), false, Registry::Access::Read))
        return false;
    try {
        if (reg.valueType(QLatin1String(GeometryValue)) != Registry::ValueType::Binary ||
            !m_window->restoreGeometry(reg.readBinary(QLatin1String(GeometryValue))))
            return false;
        if (reg.valueType(QLatin1String(StateValue)) == Registry::ValueType::DWord) {
            // A window closed minimised comes back normal: starting hidden helps nobody.
            const auto state = Qt::WindowStates(int(reg.readDWord(QLatin1String(StateValue))));
            m_window->setWindowState(state & ~Qt::WindowMinimized);
        }
        return true;
    } catch (const RegistryError &) {
        return false;
    }
}

void WindowPlacement::save() {
    // Placement is a comfort: a registry that cannot be written must never stop the program
    // from closing.
    Registry reg(RootKey::CurrentUser);
    if (!reg.openKey(keyPath(), true))
        return;
    try {
        // Geometry and state belong together: one locked read-modify-write of the file.
        Registry::Update update(reg);
        reg.writeBinary(QLatin1String(GeometryValue), m_window->saveGeometry());
        reg.writeDWord(QLatin1String(StateValue), quint32(m_window->windowState().toInt()));
        update.commit();
    } catch (const RegistryError &) {
    }
}

} // namespace florasta::platform
