/*
 * Builds the texts shown when a port fails. It looks up the language text of a port message key
 * and finds the process that holds a device node. It also assembles the full message for a failed
 * open or request on a node, chosen by its errno, naming the holder where the node is busy.
 */
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include "pg_backends.h"
#include "pg_idioma.h"

// Key n is looked up as "n*" in the pg_port* section.
std::string TextoPuerto(int clave) { return TextoIdioma("pg_port*", std::to_string(clave) + "*"); }

// Scans the open descriptors of every other process under /proc for a link whose target equals
// nodo exactly, and returns that process's command name with its pid, as in "name (pid 1234)". It
// returns empty when no holder is found or /proc can't be opened; processes whose fd directory
// can't be opened are skipped.
std::string QuienUsa(const std::string& nodo) {
  char destino[PATH_MAX];
  DIR* proc = opendir("/proc");
  if (!proc) return {};
  std::string encontrado;
  const std::string propio = std::to_string(getpid());
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9' || propio == e->d_name) continue;
    const std::string dirFd = std::string("/proc/") + e->d_name + "/fd";
    DIR* fds = opendir(dirFd.c_str());
    if (!fds) continue;
    while (dirent* f = readdir(fds)) {
      const std::string enlace = dirFd + "/" + f->d_name;
      const ssize_t n = readlink(enlace.c_str(), destino, sizeof destino - 1);
      if (n <= 0) continue;
      // readlink does not terminate its text; the size - 1 limit leaves room for the terminator.
      destino[n] = 0;
      if (nodo == destino) {
        std::string nombre;
        if (FILE* c = fopen((std::string("/proc/") + e->d_name + "/comm").c_str(), "r")) {
          char buf[64] = {};
          if (fgets(buf, sizeof buf, c)) nombre = buf;
          fclose(c);
          while (!nombre.empty() && (nombre.back() == '\n' || nombre.back() == ' ')) nombre.pop_back();
        }
        encontrado = nombre + " (pid " + e->d_name + ")";
        break;
      }
    }
    closedir(fds);
    if (!encontrado.empty()) break;
  }
  closedir(proc);
  return encontrado;
}

std::string MensajeFalloNodo(const std::string& nodo, bool paralelo, int error, const char* paso) {
  std::string m = " " + TextoIdioma("pg_err*", "37*") + " " + nodo + ": ";
  // paso names the request that failed, such as PPCLAIM, and is left out when null.
  if (paso) m += std::string(paso) + " ";
  // The node opened, so the port exists: an exclusive claim is refused while
  // another driver (the printer driver lp) or program has the port.
  if (paralelo && error == ENXIO && paso && std::strcmp(paso, "PPCLAIM") == 0) {
    m += TextoPuerto(12);
    const std::string quien = QuienUsa(nodo);
    if (!quien.empty()) m += " (" + TextoPuerto(5) + " " + quien + ")";
    return m;
  }
  // ENOENT, ENODEV and ENXIO take text 0 for a parallel node and 1 for a serial one; EACCES and
  // EPERM take 2 or 3; EBUSY takes 4 plus the holder where one is found; anything else takes 6 and
  // the system's description.
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      m += TextoPuerto(paralelo ? 0 : 1);
      break;
    case EACCES:
    case EPERM:
      m += TextoPuerto(paralelo ? 2 : 3);
      break;
    case EBUSY: {
      m += TextoPuerto(4);
      const std::string quien = QuienUsa(nodo);
      if (!quien.empty()) m += " (" + TextoPuerto(5) + " " + quien + ")";
      break;
    }
    case ENOTTY:
      // A modem-line or terminal request refused: a device node that is no
      // serial port (a pseudo-terminal, a file).
      if (!paralelo) {
        m += TextoPuerto(13);
        break;
      }
      [[fallthrough]];
    default:
      m += TextoPuerto(6) + " " + std::strerror(error);
  }
  return m;
}
