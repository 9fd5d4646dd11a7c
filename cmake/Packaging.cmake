# Installation layout and the Debian package (CPack DEB generator). `bash scripts/package.sh`
# builds the package; the programs find their shipped data in <prefix>/share/ance/ when
# installed and in <build>/share/ance/ when run from the build tree.
include(GNUInstallDirs)

set(ANCE_MAINTAINER "安策软件 <support@ance-soft.cn>")
set(ANCE_APP_ID cn.ance_soft.Ance)
set(PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/data)

# The data the programs read at run time, copied into the build tree as it is installed.
set(SHIPPED_DATA fonts/ance-fonts.conf)
foreach(file IN LISTS SHIPPED_DATA)
  configure_file(${PACKAGING_SOURCE}/${file} ${PROJECT_BINARY_DIR}/share/ance/${file} COPYONLY)
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${PACKAGING_SOURCE}/${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/ance/${folder})
endforeach()

install(TARGETS ance ance-cli ance-bookgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Menu entry, icons and the software-centre description.
install(FILES ${PACKAGING_SOURCE}/desktop/${ANCE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN ITEMS 48 128 256)
  install(FILES ${PACKAGING_SOURCE}/icons/ance-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ance.png)
endforeach()
install(FILES ${PACKAGING_SOURCE}/icons/ance.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# What follows makes the Debian package; other systems stop here.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
execute_process(COMMAND date -u -R -d "${ANCE_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE ANCE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
set(RELEASE_DATE ${ANCE_RELEASE_DATE})
set(PACKAGING_BINARY ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PACKAGING_SOURCE}/desktop/${ANCE_APP_ID}.metainfo.xml.in ${PACKAGING_BINARY}/${ANCE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PACKAGING_BINARY}/${ANCE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's documentation files: the copyright notice and the changelog (gzip -n: no time stamp).
configure_file(${PACKAGING_SOURCE}/debian/changelog.in ${PACKAGING_BINARY}/changelog @ONLY)
add_custom_command(OUTPUT ${PACKAGING_BINARY}/changelog.gz
  COMMAND gzip -9nc ${PACKAGING_BINARY}/changelog > ${PACKAGING_BINARY}/changelog.gz
  DEPENDS ${PACKAGING_BINARY}/changelog)
set(PACKAGING_OUTPUTS ${PACKAGING_BINARY}/changelog.gz)
install(FILES ${PACKAGING_SOURCE}/debian/copyright ${PACKAGING_BINARY}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages written by help2man from each program's own --help and --version, so that they
# follow the programs. Without help2man the build leaves them out (scripts/package.sh insists).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  # help2man reads --name as Latin-1, so the one-line summaries are in English; the pages'
  # text comes from the programs (UTF-8).
  foreach(entry IN ITEMS "ance|insurance proposals for life-insurance agents (desktop program)"
                         "ance-cli|insurance proposals for life-insurance agents (command line, JSON output)"
                         "ance-bookgen|build a product database (rate book) for ance")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    set(page ${PACKAGING_BINARY}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_BINARY}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1 --name=${summary} --output=${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program}
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND PACKAGING_OUTPUTS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endif()
add_custom_target(ance_packaging_files ALL DEPENDS ${PACKAGING_OUTPUTS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ance)
set(CPACK_PACKAGE_VENDOR "安策软件")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ANCE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.ance-soft.cn/)
# Depends is computed from the binaries by dpkg-shlibdeps; nothing is listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, libreoffice-impress-nogui | libreoffice-impress, fonts-noto-cjk, fonts-arphic-ukai, fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"insurance proposals for life-insurance agents (安策保险方案书)
安策保险方案书系统为寿险代理人管理客户家庭，按费率表为保险方案定价，
逐年演示保单利益，预览表格与图表，生成 Word 方案书、PDF 和幻灯片。
程序完全离线运行，数据保存在本机。
.
Ance keeps an agent's client families, prices insurance plans from rate
tables, illustrates them year by year, previews tables and charts, and
writes the proposal as a Word document, a PDF and a slide show. It runs
offline; the agent's data stays on the computer.
.
PDF output needs LibreOffice Writer; the recommended CJK fonts make the
Chinese text of documents and charts look as intended.")
include(CPack)
