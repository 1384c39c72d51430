/*
 * Serves the save-data manager's texts from one constant table of id and text pairs. A lookup
 * scans the table and returns a view into its string literals, so the view stays valid for the
 * whole run. The two path helpers copy a looked-up text and append a path, in brackets or
 * directly. The start-up texts are built once from the same table, with one text and the caption
 * given directly.
 */
#include "programs/tov5_userdataman/core/UserDataTexts.h"

#include <algorithm>
#include <iterator>

namespace userdata {
namespace {

// One row of the table. The text views a string literal with static storage, so handing the view
// out never dangles.
struct Entry {
    TextId id;
    std::u16string_view text;
};

// The rows follow the TextId values from 129 upward, but lookup does not rely on that order
// because it compares ids. An id with no row reads as empty text. If an id had two rows, the first
// would win.
constexpr Entry kTable[] = {
    {TextId::kFolderNotOpened, u"フォルダを開けませんでした。"},
    {TextId::kBackupListNotMade, u"待避ファイル一覧を作成出来ません出した。"},
    {TextId::kNothingToBackUp, u"待避するファイルがありません。"},
    {TextId::kConfirmRestore, u"復元すると現在のセーブデータは全て失われます。必要なら先にセーブデータの待避やセーブフォルダの切り替えを行ってください。\n\r\n\rセーブデータの復元を行いますか？"},
    {TextId::kConfirmDelete, u"削除すると現在のセーブデータは全て失われます。必要なら先にセーブデータの待避やセーブフォルダの切り替えを行ってください。\n\rセーブデータの削除を行いますか？"},
    {TextId::kBackUpTitle, u"セーブデータの待避"},
    {TextId::kRestoreTitle, u"セーブデータの復元"},
    {TextId::kDeleteTitle, u"セーブデータの削除"},
    {TextId::kSucceeded, u"処理が完了しました。"},
    {TextId::kFailed, u"処理は失敗しました。"},
    {TextId::kNotAFolder, u"指定されたディレクトリは存在しないかディレクトリではありません。"},
    {TextId::kSaveFolderNotChanged, u"セーブフォルダを変更出来ませんでした。"},
    {TextId::kChooseSaveFolder, u"セーブフォルダの選択"},
    {TextId::kScenarioNotFound, u"シナリオファイルが見つかりませんでした。"},
    {TextId::kScenarioNotOpened, u"シナリオファイルが開けませんでした。"},
    {TextId::kZipNotCreated, u"zipファイルが開けませんでした。"},
    {TextId::kPacking, u"圧縮: "},
    {TextId::kZipNotClosed, u"zipファイルのクローズに失敗しました。"},
    {TextId::kZipNotDeleted, u"zipファイルを削除出来ませんでした。"},
    {TextId::kFileInfoNotRead, u"ファイル情報を取得出来ませんでした。"},
    {TextId::kFileTimeNotConverted, u"ファイルの更新日時変換に失敗しました。"},
    {TextId::kFileTimeNotConvertedAgain, u"ファイルの更新日時変換に失敗しました。"},
    {TextId::kFileNotOpened, u"ファイルが開けませんでした。"},
    {TextId::kZipEntryNotCreated, u"zipファイル内にファイルを作成出来ませんでした。"},
    {TextId::kZipEntryNotClosed, u"zipファイル内のファイルを閉じられませんでした。"},
    {TextId::kCancelled, u"中断要求がありました。"},
    {TextId::kZipEntryNotWritten, u"zipファイル内への書き込みに失敗しました。"},
    {TextId::kFileNotRead, u"ファイルからの読み込みに失敗しました。"},
    {TextId::kUndoing, u"途中でエラーが発生したため、変更を元に戻します。"},
    {TextId::kUndone, u"元に戻しました。"},
    {TextId::kUndoFailed, u"元に戻す途中でエラーが発生しました。正しく戻せなかった可能性があります。"},
    {TextId::kTargetSaveFolderUnknown, u"出力先セーブフォルダを特定出来ませんでした。"},
    {TextId::kWorkFolderNotMade, u"作業用ディレクトリを作成出来ませんでした。"},
    {TextId::kOldSaveDataNotListed, u"旧セーブデータの一覧を取得出来ませんでした。"},
    {TextId::kOldSaveDataNotSetAside, u"旧セーブデータの一時待避に失敗しました。"},
    {TextId::kOldSaveDataNotPutBack, u"旧セーブデータの復旧に失敗しました。"},
    {TextId::kWorkFolderNotRemoved, u"作業用ディレクトリの削除に失敗しました。"},
    {TextId::kOldSaveDataLeft, u"旧セーブデータの削除に失敗しましたが無視します。作業用ファイルが一部残ります。"},
    {TextId::kWorkFolderLeft, u"作業用フォルダの削除に失敗しましたが無視します。作業用フォルダが残ります。"},
    {TextId::kZipNotOpened, u"zipファイルのオープンに失敗しました。"},
    {TextId::kZipListNotRead, u"zipファイル内の情報を取得出来ませんでした。"},
    {TextId::kUnpacking, u"展開: "},
    {TextId::kForeignFileInZip, u"対象外のファイルがzipファイル内に入っています。"},
    {TextId::kZipEntryNotExtracted, u"zipファイルからの展開に失敗しました。"},
    {TextId::kZipNextEntryNotReached, u"zip内ファイルの次のエントリーへ移動出来ませんでした。"},
    {TextId::kCloseTheGame, u"セーブデータ管理ツールは対象となるアプリケーションと同時には実行できません。\nアプリケーション「%s」を終了させてからOKボタンを押してください。"},
    {TextId::kZipEntryNotOpened, u"zip内ファイルをオープン出来ませんでした。"},
    {TextId::kZipEntryNotRead, u"zipファイルからの読み込みに失敗しました。"},
    {TextId::kFileNotWritten, u"ファイルへの書き込みに失敗しました。"},
    {TextId::kNewSaveDataNotRemoved, u"新セーブデータの削除に失敗しました。"},
    {TextId::kSaveDataNotListed, u"セーブデータ一覧の取得に失敗しました。"},
    {TextId::kDeletingFile, u"ファイルの削除: "},
    {TextId::kFileNotDeleted, u"ファイルの削除に失敗しました。"},
    {TextId::kSomeFilesNotDeleted, u"いくつかのファイルが削除出来ませんでした。"},
    {TextId::kSaveFolderUnknown, u"セーブフォルダを特定出来ませんでした。"},
    {TextId::kDeletingFolder, u"フォルダの削除: "},
    {TextId::kFolderNotDeleted, u"フォルダが削除できませんでした。"},
    {TextId::kCloseTheGameCaption, u"セーブデータ管理ツール : アプリケーション終了のお願い"},
    {TextId::kFolderOfOthers, u"指定されたフォルダは他のユーザーのものか、他のユーザーも書き込めるため、セーブフォルダにはできません。"},
    {TextId::kNotAPlainFile, u"書き込み先は通常のファイルではありません。"},
    {TextId::kFolderNotOwnNotUsed, u"次のフォルダは現在のユーザーのフォルダではないため、セーブフォルダとして使用しません。"},
    {TextId::kFolderOthersMayWriteNotUsed, u"次のフォルダは他のユーザーも書き込めるため、セーブフォルダとして使用しません。"},
    {TextId::kFolderUsedInstead, u"代わりに次のフォルダをセーブフォルダとして使用します。"},
};

}  // namespace

const companion::CompanionTexts& userDataManagerTexts() {
    // This is a function-local static, so it is built on the first call and later calls get the
    // same object. Each table text is copied into an owned string. One text is written here
    // directly, not through an id.
    static const companion::CompanionTexts texts{
        std::u16string(loadText(TextId::kScenarioNotFound)),
        std::u16string(loadText(TextId::kScenarioNotOpened)),
        std::u16string(loadText(TextId::kCloseTheGame)),
        std::u16string(loadText(TextId::kCloseTheGameCaption)),
        u"セーブデータ管理ツールは、アプリケーション「%s」が実行中かどうかを確かめられないため終了します。",
        kErrorCaption,
    };
    // Returns a reference to that static, which lives until the program ends.
    return texts;
}

std::u16string_view loadText(TextId id) {
    // A linear scan, so each lookup costs up to one comparison per row (about sixty).
    const auto it = std::find_if(std::begin(kTable), std::end(kTable), [id](const Entry& e) { return e.id == id; });
    // A missing id gives an empty view, not a null one. Callers can append it or print it without
    // a check.
    return it == std::end(kTable) ? std::u16string_view() : it->text;
}

std::u16string textWithPath(TextId id, std::u16string_view path) {
    // The text is copied, so appending never touches the table. For an id with no row and path
    // u"a.sdt", the result is just u"[a.sdt]".
    std::u16string text(loadText(id));
    text += u'[';
    text += path;
    text += u']';
    return text;
}

std::u16string textThenPath(TextId id, std::u16string_view path) {
    // No separator is added, so the text must end in its own. The progress prefixes such as
    // kPacking and kUnpacking already end in ": ".
    std::u16string text(loadText(id));
    text += path;
    return text;
}

}  // namespace userdata
