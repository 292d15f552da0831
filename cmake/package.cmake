# The Debian package of the installed application (desktop/CMakeLists.txt):
# `cpack -G DEB` in a build folder writes flimmerkin_VERSION-1_ARCH.deb, whose
# dependencies dpkg-shlibdeps reads off the programs. Its copyright file,
# changelog and lintian overrides come with the install (desktop/debian/).
# The desktop database, the MIME database and the icon cache are brought up
# to date by the dpkg triggers of their own packages, so the package needs no
# scripts. tests/install/ runs lintian on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flimmerkin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first packaging of this version: its changelog is
# desktop/debian/changelog.Debian, whose top entry lintian holds to it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for short pixel animations on an emulated EGA PC")
set(CPACK_PACKAGE_DESCRIPTION "Flimmerkin paints clips of 8 frames of 48x47 pixels cell by cell,
shows them at actual size, keeps them in a strip of thumbnails and plays
them in a loop, on an emulated PC with an EGA display, mouse and speaker.
With TINTARO, the clip converter flimmerk-clip and the replay runner
flimmerk-replay.")
set(CPACK_PACKAGE_CONTACT "Flimmerkin maintainers <maintainers@users.noreply.c-seed-6a0851da.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
set(CPACK_STRIP_FILES ON)
include(CPack)
