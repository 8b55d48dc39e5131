# The Debian package of the Linux program: `cpack` in a build folder (scripts/package.sh) makes
# kestorin_4.1_amd64.deb from the install rules of app/ and res/.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kestorin Vantrel developers <kestorin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kestorin Vantrel 4.1, a launcher for Minecraft 1.6.2")
set(CPACK_PACKAGE_DESCRIPTION
    "Downloads the files of Minecraft 1.6.2 from a game-file server into ~/.minecraft and starts\nthe game with Java, from one small window with a Russian interface."
)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays out of the package; it would be most of its size.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links against (Qt 6, libsodium, libcrypto from libssl3, zlib, the C
# and C++ run-times) come from dpkg-shlibdeps, with the least versions the program really needs.
# What it only runs or reads is named here: Tahoma, the window's font, from fonts-wine, and
# xdg-open for the folder buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, xdg-utils")
# What the game itself needs, not the launcher: a Java runtime with AWT (LWJGL's library is
# linked against its libjawt), the X libraries and the OpenGL driver that LWJGL's library loads,
# and xrandr, which LWJGL runs to learn the screen's modes before it opens its window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "default-jre | java-runtime, libx11-6, libxcursor1, libxrandr2, libxxf86vm1, libgl1, libgl1-mesa-dri, x11-xserver-utils"
)

include(CPack)
