#include "programs/tov5_userdataman/core/UserDataTexts.h"

#include <algorithm>
#include <iterator>

namespace userdata {
namespace {

struct Entry {
    int id;
    std::u16string_view text;
};

constexpr Entry kTable[] = {
    {137, u"処理が完了しました。"},
    {138, u"処理は失敗しました。"},
    {144, u"zipファイルが開けませんでした。"},
    {145, u"圧縮: "},
    {146, u"zipファイルのクローズに失敗しました。"},
    {147, u"zipファイルを削除出来ませんでした。"},
    {148, u"ファイル情報を取得出来ませんでした。"},
    {149, u"ファイルの更新日時変換に失敗しました。"},
    {150, u"ファイルの更新日時変換に失敗しました。"},
    {151, u"ファイルが開けませんでした。"},
    {152, u"zipファイル内にファイルを作成出来ませんでした。"},
    {153, u"zipファイル内のファイルを閉じられませんでした。"},
    {154, u"中断要求がありました。"},
    {155, u"zipファイル内への書き込みに失敗しました。"},
    {156, u"ファイルからの読み込みに失敗しました。"},
    {157, u"途中でエラーが発生したため、変更を元に戻します。"},
    {158, u"元に戻しました。"},
    {159, u"元に戻す途中でエラーが発生しました。正しく戻せなかった可能性があります。"},
    {160, u"出力先セーブフォルダを特定出来ませんでした。"},
    {161, u"作業用ディレクトリを作成出来ませんでした。"},
    {162, u"旧セーブデータの一覧を取得出来ませんでした。"},
    {163, u"旧セーブデータの一時待避に失敗しました。"},
    {164, u"旧セーブデータの復旧に失敗しました。"},
    {165, u"作業用ディレクトリの削除に失敗しました。"},
    {166, u"旧セーブデータの削除に失敗しましたが無視します。作業用ファイルが一部残ります。"},
    {167, u"作業用フォルダの削除に失敗しましたが無視します。作業用フォルダが残ります。"},
    {168, u"zipファイルのオープンに失敗しました。"},
    {169, u"zipファイル内の情報を取得出来ませんでした。"},
    {170, u"展開: "},
    {171, u"対象外のファイルがzipファイル内に入っています。"},
    {172, u"zipファイルからの展開に失敗しました。"},
    {173, u"zip内ファイルの次のエントリーへ移動出来ませんでした。"},
    {175, u"zip内ファイルをオープン出来ませんでした。"},
    {176, u"zipファイルからの読み込みに失敗しました。"},
    {177, u"ファイルへの書き込みに失敗しました。"},
    {178, u"新セーブデータの削除に失敗しました。"},
    {179, u"セーブデータ一覧の取得に失敗しました。"},
    {180, u"ファイルの削除: "},
    {181, u"ファイルの削除に失敗しました。"},
    {182, u"いくつかのファイルが削除出来ませんでした。"},
    {183, u"セーブフォルダを特定出来ませんでした。"},
    {184, u"フォルダの削除: "},
    {185, u"フォルダが削除できませんでした。"},
};

}  // namespace

std::u16string_view loadText(int id) {
    const auto it = std::find_if(std::begin(kTable), std::end(kTable), [id](const Entry& e) { return e.id == id; });
    return it == std::end(kTable) ? std::u16string_view() : it->text;
}

std::u16string textWithPath(int id, std::u16string_view path) {
    std::u16string text(loadText(id));
    text += u'[';
    text += path;
    text += u']';
    return text;
}

std::u16string textThenPath(int id, std::u16string_view path) {
    std::u16string text(loadText(id));
    text += path;
    return text;
}

}  // namespace userdata
