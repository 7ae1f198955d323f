// The image files when the system fails under them: a write error that
// shows only at fsync or close, a disk that fills up, reads and writes that
// come back short or interrupted, a read error in mid-file, and a file the
// user may not write. The system calls of this program are wrapped at link
// time (see tests/CMakeLists.txt); the wrappers fail only calls on files
// in the test's own folder, and only while a test asks them to.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "hex_comun.h"
#include "pg_hex24.h"

extern "C" {
ssize_t __real_read(int fd, void* datos, size_t n);
ssize_t __real_write(int fd, const void* datos, size_t n);
int __real_fsync(int fd);
int __real_close(int fd);
}

namespace hexprueba {
namespace {

// What the wrappers do to calls on files below `Carpeta`.
struct TInyeccion {
  std::string Carpeta;         // empty: every call goes through untouched
  int ErrorFsync = 0;          // fsync of a file fails with this errno
  int ErrorClose = 0;          // close of a file written to fails (after closing it)
  std::size_t TrozoMax = 0;    // reads and writes move at most this many bytes (0: no limit)
  bool Interrumpe = false;     // every other read and write fails with EINTR first
  std::size_t FallaTras = 0;   // after this many bytes moved ...
  int ErrorTras = 0;           // ... the next read or write fails with this errno
  // What the wrappers saw, so a test knows its failure was reached.
  std::size_t Movidos = 0, Llamadas = 0, Fsyncs = 0, Closes = 0;
  bool AlternaEintr = false;
} Inyeccion;

// Whether `fd` is a regular file below the test's folder.
bool Vigilado(int fd) {
  if (Inyeccion.Carpeta.empty()) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char ruta[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), ruta, sizeof ruta - 1);
  if (n <= 0) return false;
  const std::string_view r(ruta, static_cast<std::size_t>(n));
  return r.size() > Inyeccion.Carpeta.size() && r.substr(0, Inyeccion.Carpeta.size()) == Inyeccion.Carpeta &&
         r[Inyeccion.Carpeta.size()] == '/';
}

// Shared by read and write: how many bytes this call may move, or -1 with
// errno set for a call that fails.
ssize_t Permitidos(std::size_t n) {
  ++Inyeccion.Llamadas;
  if (Inyeccion.Interrumpe && (Inyeccion.AlternaEintr = !Inyeccion.AlternaEintr)) {
    errno = EINTR;
    return -1;
  }
  if (Inyeccion.ErrorTras && Inyeccion.Movidos >= Inyeccion.FallaTras) {
    errno = Inyeccion.ErrorTras;
    return -1;
  }
  if (Inyeccion.TrozoMax) n = std::min(n, Inyeccion.TrozoMax);
  if (Inyeccion.ErrorTras) n = std::min(n, Inyeccion.FallaTras - Inyeccion.Movidos);
  return static_cast<ssize_t>(n);
}

// Arms the wrappers for one test's folder and disarms them again, so no
// other test meets them.
struct TArmado {
  explicit TArmado(const std::filesystem::path& carpeta) {
    Inyeccion = {};
    Inyeccion.Carpeta = std::filesystem::canonical(carpeta).string();
  }
  ~TArmado() { Inyeccion = {}; }
};

}  // namespace
}  // namespace hexprueba

using hexprueba::Inyeccion;

extern "C" {

ssize_t __wrap_read(int fd, void* datos, size_t n) {
  if (!hexprueba::Vigilado(fd)) return __real_read(fd, datos, n);
  const ssize_t permitidos = hexprueba::Permitidos(n);
  if (permitidos < 0) return -1;
  const ssize_t r = __real_read(fd, datos, static_cast<size_t>(permitidos));
  if (r > 0) Inyeccion.Movidos += static_cast<std::size_t>(r);
  return r;
}

ssize_t __wrap_write(int fd, const void* datos, size_t n) {
  if (!hexprueba::Vigilado(fd)) return __real_write(fd, datos, n);
  const ssize_t permitidos = hexprueba::Permitidos(n);
  if (permitidos < 0) return -1;
  const ssize_t r = __real_write(fd, datos, static_cast<size_t>(permitidos));
  if (r > 0) Inyeccion.Movidos += static_cast<std::size_t>(r);
  return r;
}

int __wrap_fsync(int fd) {
  if (!hexprueba::Vigilado(fd)) return __real_fsync(fd);
  ++Inyeccion.Fsyncs;
  if (Inyeccion.ErrorFsync) {
    errno = Inyeccion.ErrorFsync;
    return -1;
  }
  return __real_fsync(fd);
}

int __wrap_close(int fd) {
  const bool escrito = hexprueba::Vigilado(fd) && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  const int r = __real_close(fd);
  if (!escrito) return r;
  ++Inyeccion.Closes;
  if (Inyeccion.ErrorClose) {
    errno = Inyeccion.ErrorClose;
    return -1;
  }
  return r;
}

}  // extern "C"

namespace hexprueba {
namespace {

class FallosArchivo : public HexTest {
protected:
  // A random image in BufArchivo for the selected device.
  static void ImagenAzar(uint32_t semilla) {
    std::mt19937 azar(semilla);
    LimpiaBuffers(BufArchivo);
    const TPic& p = PicActual;
    for (uint32_t k = 0; k < p.ProgTam; ++k) BufArchivo.Prog[k] = static_cast<uint16_t>(azar() & p.ProgMask);
    for (uint32_t k = 0; k < TamDatos(); ++k) BufArchivo.Datos[k] = static_cast<uint16_t>(azar() & 0xFF);
  }
  // A serial EEPROM is all program cells.
  static uint32_t TamDatos() { return ClaseDispositivo == 2 ? 0 : PicActual.EeTam; }
  static uint8_t Guarda(const std::string& archivo) {
    return ClaseDispositivo == 2 ? GuardaArchivoI2C(archivo) : GuardaHex(archivo);
  }
  static uint8_t Carga(const std::string& archivo) {
    return ClaseDispositivo == 2 ? CargaArchivoI2C(archivo) : CargaHex(archivo);
  }
  // The device's cells of two images are the same.
  static bool MismaImagen(const TBuffers& a, const TBuffers& b) {
    const TPic& p = PicActual;
    return std::equal(a.Prog.begin(), a.Prog.begin() + p.ProgTam, b.Prog.begin()) &&
           std::equal(a.Datos.begin(), a.Datos.begin() + TamDatos(), b.Datos.begin());
  }
  std::size_t ArchivosEnCarpeta() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(carpeta), {}));
  }
};

struct TDispositivoArchivo {
  const char* Dispositivo;
  const char* Nombre;
};
// A HEX image of a flash part, and the raw and HEX images of a 24Cxx.
const TDispositivoArchivo Formatos[] = {
    {"16F877a", "prog.hex"},
    {"24C16", "dump.bin"},
    {"24C16", "dump.hex"},
};

// A write error the system reports only at fsync or at close (NFS, a
// quota, a failing disk), or as the disk fills up: the save says so, and
// the user's previous file is still there, whole.
TEST_F(FallosArchivo, AFailedSaveKeepsThePreviousFileWhole) {
  struct {
    const char* que;
    int fsync, close, tras;
    const char* razon;
  } fallos[] = {
      {"fsync", EIO, 0, 0, "Input/output error"},
      {"fsync, quota", EDQUOT, 0, 0, "Disk quota exceeded"},
      {"close", 0, EIO, 0, "Input/output error"},
      {"write, disk full", 0, 0, 1000, "No space left on device"},
  };
  for (const auto& f : Formatos) {
    for (const auto& c : fallos) {
      SCOPED_TRACE(std::string(f.Nombre) + ", " + c.que);
      Selecciona(f.Dispositivo);
      const std::string archivo = Ruta(f.Nombre);
      const std::string anterior = "the user's previous file\n";
      EscribeTodo(archivo, anterior);
      ImagenAzar(7);
      grabador.Mensajes.clear();
      grabador.Lineas.clear();
      uint8_t r;
      {
        TArmado armado(carpeta);
        Inyeccion.ErrorFsync = c.fsync;
        Inyeccion.ErrorClose = c.close;
        Inyeccion.FallaTras = c.tras;
        Inyeccion.ErrorTras = c.tras ? ENOSPC : 0;
        r = Guarda(archivo);
        EXPECT_TRUE(c.fsync ? Inyeccion.Fsyncs > 0 : c.close ? Inyeccion.Closes > 0 : Inyeccion.Movidos == 1000u)
            << "the failure was never reached";
      }
      EXPECT_EQ(r, ErrArchivoEscritura);
      EXPECT_EQ(LeeTodo(archivo), anterior);
      EXPECT_EQ(ArchivosEnCarpeta(), 1u) << "no temporary file left";
      ASSERT_EQ(grabador.Mensajes.size(), 1u);
      EXPECT_EQ(grabador.Mensajes[0], "<11*> <53*> " + archivo + "\n" + c.razon);
      EXPECT_EQ(grabador.Lineas, std::vector<std::string>{" <18*>"});
      std::filesystem::remove(archivo);
    }
  }
}

// Writes and reads that move a few bytes at a time, or are interrupted by
// a signal, still save and load the whole image.
TEST_F(FallosArchivo, ShortAndInterruptedTransfersMoveTheWholeFile) {
  for (const auto& f : Formatos) {
    SCOPED_TRACE(f.Nombre);
    Selecciona(f.Dispositivo);
    ImagenAzar(11);
    const TBuffers imagen = BufArchivo;
    const std::string entero = Ruta(std::string("whole-") + f.Nombre);
    const std::string trozos = Ruta(std::string("pieces-") + f.Nombre);
    ASSERT_EQ(Guarda(entero), 0);
    {
      TArmado armado(carpeta);
      Inyeccion.TrozoMax = 3;
      Inyeccion.Interrumpe = true;
      ASSERT_EQ(Guarda(trozos), 0);
      EXPECT_GT(Inyeccion.Llamadas, 10u) << "the writes were never cut short";
    }
    EXPECT_EQ(LeeTodo(trozos), LeeTodo(entero));
    LimpiaBuffers(BufArchivo);
    {
      TArmado armado(carpeta);
      Inyeccion.TrozoMax = 5;
      Inyeccion.Interrumpe = true;
      ASSERT_EQ(Carga(entero), 0);
      EXPECT_GT(Inyeccion.Llamadas, 10u) << "the reads were never cut short";
    }
    EXPECT_TRUE(MismaImagen(BufArchivo, imagen)) << "the loaded image is not the saved one";
    std::filesystem::remove(entero);
    std::filesystem::remove(trozos);
  }
}

// A read error in the middle of a file: the load says so with the file's
// name and the reason, and nothing of the file is taken.
TEST_F(FallosArchivo, AReadErrorInMidFileLoadsNothing) {
  for (const auto& f : Formatos) {
    SCOPED_TRACE(f.Nombre);
    Selecciona(f.Dispositivo);
    ImagenAzar(13);
    const std::string archivo = Ruta(f.Nombre);
    ASSERT_EQ(Guarda(archivo), 0);
    ASSERT_GT(LeeTodo(archivo).size(), 200u);
    LimpiaBuffers(BufArchivo);
    const TBuffers blanco = BufArchivo;
    grabador.Mensajes.clear();
    uint8_t r;
    {
      TArmado armado(carpeta);
      Inyeccion.TrozoMax = 64;
      Inyeccion.FallaTras = 128;
      Inyeccion.ErrorTras = EIO;
      r = Carga(archivo);
      EXPECT_EQ(Inyeccion.Movidos, 128u) << "the failure was never reached";
    }
    EXPECT_EQ(r, ErrArchivoLectura);
    EXPECT_TRUE(MismaImagen(BufArchivo, blanco)) << "BufArchivo keeps part of a file that failed to load";
    ASSERT_EQ(grabador.Mensajes.size(), 1u);
    EXPECT_EQ(grabador.Mensajes[0], "<11*> <52*> " + archivo + "\nInput/output error");
    std::filesystem::remove(archivo);
  }
}

// Another user's file (mode 0644) in a folder the user may write to, as
// a shared project folder: the rename would replace it all the same, so
// the save must refuse it. The tests run as root, for whom every file is
// writable: the save runs in a child that has become the unprivileged
// user "nobody".
TEST_F(FallosArchivo, AnotherUsersFileInASharedFolderIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  constexpr uid_t nadie = 65534;
  constexpr gid_t grupo = 65534;
  for (const auto& f : Formatos) {
    SCOPED_TRACE(f.Nombre);
    Selecciona(f.Dispositivo);
    ImagenAzar(17);
    const std::string archivo = Ruta(f.Nombre);
    const std::string anterior = "another user's file\n";
    EscribeTodo(archivo, anterior);
    // The file stays root's, mode 0644; the folder is group-writable for
    // the child's group, and the path to it is searchable.
    ASSERT_EQ(::chmod(archivo.c_str(), 0644), 0);
    ASSERT_EQ(::chown(carpeta.c_str(), 0, grupo), 0);
    ASSERT_EQ(::chmod(carpeta.c_str(), 0775), 0);
    for (auto p = carpeta.parent_path(); p != p.root_path(); p = p.parent_path())
      ASSERT_EQ(::access(p.c_str(), X_OK), 0) << p;
    grabador.Mensajes.clear();

    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      ::close(tubo[0]);
      // Only async-signal-safe steps matter before the drop; the save
      // itself runs as it would in the program.
      if (::setgroups(0, nullptr) != 0 || ::setgid(grupo) != 0 || ::setuid(nadie) != 0) ::_exit(100);
      const uint8_t r = Guarda(archivo);
      std::string informe(1, static_cast<char>(r));
      if (!grabador.Mensajes.empty()) informe += grabador.Mensajes[0];
      (void)!::write(tubo[1], informe.data(), informe.size());
      ::_exit(0);
    }
    ::close(tubo[1]);
    std::string informe;
    char bloque[512];
    for (ssize_t n; (n = ::read(tubo[0], bloque, sizeof bloque)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      ASSERT_GT(n, 0);
      informe.append(bloque, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the child could not become nobody";
    ASSERT_FALSE(informe.empty());
    EXPECT_EQ(static_cast<uint8_t>(informe[0]), ErrArchivoEscritura);
    EXPECT_EQ(informe.substr(1), "<11*> <53*> " + archivo + "\nPermission denied");
    EXPECT_EQ(LeeTodo(archivo), anterior);
    struct stat st;
    ASSERT_EQ(::stat(archivo.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the file now belongs to another user";
    EXPECT_EQ(ArchivosEnCarpeta(), 1u) << "no temporary file left";
    std::filesystem::remove(archivo);
  }
}

}  // namespace
}  // namespace hexprueba
