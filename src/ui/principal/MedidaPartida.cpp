#include "ui/principal/MedidaPartida.h"

#include "ui/principal/TfrmPrincipal.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace drav {

namespace {

// Milliseconds since the process was started (forked), from the kernel's record of it: the time
// spent loading the libraries before main counts too.
double MilissegundosDesdeInicio()
{
    std::ifstream f("/proc/self/stat");
    std::string linha;
    std::getline(f, linha);
    // The command name may hold blanks: the fields are counted from its closing parenthesis.
    const auto fim = linha.rfind(')');
    if (fim == std::string::npos)
        return -1;
    std::istringstream campos(linha.substr(fim + 2));
    std::string campo;
    unsigned long long inicio = 0;
    // Field 22 of the whole line; the first one after the name is field 3.
    for (int n = 3; n <= 22 && campos >> campo; ++n)
        if (n == 22)
            inicio = std::strtoull(campo.c_str(), nullptr, 10);
    timespec agora{};
    clock_gettime(CLOCK_BOOTTIME, &agora);
    const double tiques = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(agora.tv_sec) + agora.tv_nsec / 1e9 - static_cast<double>(inicio) / tiques) * 1000.0;
}

class TMedidor : public QObject {
public:
    explicit TMedidor(TfrmPrincipal& janela) : QObject(&janela), janela_(janela) {}

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && !medido_ && ArvorePronta()) {
            medido_ = true;
            // The paint ends in the same pass that puts the frame on the screen; the zero timer
            // fires once the loop takes events again, when a click would be answered.
            QTimer::singleShot(0, this, [] {
                // The processor time as well: on a busy machine the wall time mostly measures the
                // other programs.
                timespec cpu{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                std::printf("partida_ms %.0f cpu_ms %.0f\n", MilissegundosDesdeInicio(),
                            cpu.tv_sec * 1000.0 + cpu.tv_nsec / 1e6);
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    bool ArvorePronta() const
    {
        const QTreeView* tree = janela_.tvCadastro();
        const QAbstractItemModel* m = tree->model();
        const QModelIndex raiz = m->index(0, 0);
        return raiz.isValid() && tree->isExpanded(raiz) && m->rowCount(raiz) > 0 && tree->isVisible();
    }

    TfrmPrincipal& janela_;
    bool medido_ = false;
};

} // namespace

void MedirPartidaSePedido(TfrmPrincipal& janela)
{
    const char* pedido = std::getenv("DRAV_MEDIR_PARTIDA");
    if (!pedido || std::strcmp(pedido, "1") != 0)
        return;
    auto* medidor = new TMedidor(janela);
    janela.tvCadastro()->viewport()->installEventFilter(medidor);
}

} // namespace drav
