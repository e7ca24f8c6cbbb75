<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="10">
        <source>english_us</source>
        <translation>german_germany</translation>
    </message>
    <message id="100">
        <source>Brantlow Vuzu</source>
        <translation>Brantlow Vuzu</translation>
    </message>
    <message id="120">
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message id="150">
        <source>Harlo Video Software</source>
        <translation>Harlo Video-Software</translation>
    </message>
    <message id="151">
        <source>Help on Brantlow</source>
        <translation>Hilfe zu Brantlow</translation>
    </message>
    <message id="200">
        <source>Reduplicate Lines
Interpolate
Interpolate And Sharpen</source>
        <translation>Zeilen verdoppeln
Interpolieren
Interpolieren und schärfen</translation>
    </message>
    <message id="57344">
        <source>Brantlow</source>
        <translation>Brantlow</translation>
    </message>
    <message id="50">
        <source>Video Files (*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv)|*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv|Video Files (MPEG) (*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts)|*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts|</source>
        <translation>Videodateien (*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv)|*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv|Videodateien (MPEG) (*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts)|*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts|</translation>
    </message>
    <message id="53">
        <source>All Files (*.*)|*.*|</source>
        <translation>Alle Dateien (*.*)|*.*|</translation>
    </message>
    <message id="600">
        <source>Please select the folder to be searched for video files.</source>
        <translation>Bitte wählen Sie den Ordner, der nach Videodateien durchsucht werden soll.</translation>
    </message>
    <message id="41000">
        <source>The operation cannot be performed because the pins are not connected.</source>
        <translation>Der Vorgang kann nicht ausgeführt werden, weil die Pins nicht verbunden sind.</translation>
    </message>
    <message id="41001">
        <source>No combination of intermediate filters could be found to make the connection.</source>
        <translation>Es wurde keine Kombination von Zwischenfiltern gefunden, mit der die Verbindung hergestellt werden kann.</translation>
    </message>
    <message id="41002">
        <source>No combination of filters could be found to render the stream.</source>
        <translation>Es wurde keine Kombination von Filtern gefunden, mit der der Stream wiedergegeben werden kann.</translation>
    </message>
    <message id="41003">
        <source>The operation could not be performed because the filter graph is not stopped.</source>
        <translation>Der Vorgang konnte nicht ausgeführt werden, weil der Filtergraph nicht angehalten ist.</translation>
    </message>
    <message id="41004">
        <source>The operation could not be performed because the filter is in the wrong state.</source>
        <translation>Der Vorgang konnte nicht ausgeführt werden, weil sich der Filter im falschen Zustand befindet.</translation>
    </message>
    <message id="41005">
        <source>A time-out has expired.</source>
        <translation>Eine Zeitüberschreitung ist aufgetreten.</translation>
    </message>
    <message id="41006">
        <source>The file format is invalid.</source>
        <translation>Das Dateiformat ist ungültig.</translation>
    </message>
    <message id="41007">
        <source>The media type of this file is not recognized.</source>
        <translation>Der Medientyp dieser Datei wurde nicht erkannt.</translation>
    </message>
    <message id="41008">
        <source>Cannot perform the requested function on an object that is not in the filter graph.</source>
        <translation>Die angeforderte Funktion kann nicht für ein Objekt ausgeführt werden, das sich nicht im Filtergraphen befindet.</translation>
    </message>
    <message id="41009">
        <source>Cannot play back the file. The format is not supported.</source>
        <translation>Die Datei kann nicht wiedergegeben werden. Das Format wird nicht unterstützt.</translation>
    </message>
    <message id="41010">
        <source>An invalid media type was specified.</source>
        <translation>Es wurde ein ungültiger Medientyp angegeben.</translation>
    </message>
    <message id="41011">
        <source>At least one of the pins involved in the operation is already connected.</source>
        <translation>Mindestens einer der an diesem Vorgang beteiligten Pins ist bereits verbunden.</translation>
    </message>
    <message id="41050">
        <source>Not implemented</source>
        <translation>Nicht implementiert</translation>
    </message>
    <message id="41051">
        <source>No such interface supported</source>
        <translation>Schnittstelle nicht unterstützt</translation>
    </message>
    <message id="41052">
        <source>Invalid pointer</source>
        <translation>Ungültiger Zeiger</translation>
    </message>
    <message id="41053">
        <source>Operation aborted</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message id="41054">
        <source>Unspecified error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message id="41055">
        <source>Catastrophic failure</source>
        <translation>Schwerwiegender Fehler</translation>
    </message>
    <message id="41056">
        <source>Access is denied.</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message id="41057">
        <source>Not enough memory resources are available to complete this operation.</source>
        <translation>Nicht genügend Speicher verfügbar, um diesen Vorgang abzuschließen.</translation>
    </message>
    <message id="41058">
        <source>The parameter is incorrect.</source>
        <translation>Falscher Parameter.</translation>
    </message>
    <message id="41059">
        <source>The system cannot find the file specified.</source>
        <translation>Das System kann die angegebene Datei nicht finden.</translation>
    </message>
    <message id="41060">
        <source>Class does not support aggregation (or class object is remote)</source>
        <translation>Die Klasse unterstützt keine Aggregation (oder das Klassenobjekt ist remote)</translation>
    </message>
    <message id="41061">
        <source>Unable to perform requested operation.</source>
        <translation>Der angeforderte Vorgang kann nicht ausgeführt werden.</translation>
    </message>
    <message id="41062">
        <source>The file could not be found.</source>
        <translation>Die Datei wurde nicht gefunden.</translation>
    </message>
    <message id="41063">
        <source>Invalid pointer error.</source>
        <translation>Ungültiger Zeiger.</translation>
    </message>
    <message id="41064">
        <source>A disk error occurred during a read operation.</source>
        <translation>Beim Lesen ist ein Datenträgerfehler aufgetreten.</translation>
    </message>
    <message id="41065">
        <source>The file exists but is not a storage object.</source>
        <translation>Die Datei ist vorhanden, aber kein Speicherobjekt.</translation>
    </message>
    <message id="41066">
        <source>This operation returned because the timeout period expired.</source>
        <translation>Der Vorgang wurde wegen Zeitüberschreitung beendet.</translation>
    </message>
    <message id="41067">
        <source>The system cannot open the device or file specified.</source>
        <translation>Das System kann das angegebene Gerät bzw. die angegebene Datei nicht öffnen.</translation>
    </message>
    <message id="41100">
        <source>The %1 is not installed.</source>
        <translation>Folgendes ist nicht installiert: %1.</translation>
    </message>
    <message id="41101">
        <source>Install the package %1 to play it.</source>
        <translation>Installieren Sie das Paket %1, um sie wiederzugeben.</translation>
    </message>
    <message id="41102">
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message id="41200">
        <source>Line %1 of the timeline: %2</source>
        <translation>Zeile %1 der Zeitleiste: %2</translation>
    </message>
    <message id="41201">
        <source>the text is not well-formed XML (%1).</source>
        <translation>der Text ist kein wohlgeformtes XML (%1).</translation>
    </message>
    <message id="41202">
        <source>the timeline holds no group.</source>
        <translation>die Zeitleiste enthält keine Gruppe.</translation>
    </message>
    <message id="41203">
        <source>&lt;%1&gt; does not belong here.</source>
        <translation>&lt;%1&gt; gehört nicht hierher.</translation>
    </message>
    <message id="41204">
        <source>%1=&quot;%2&quot; is not a time.</source>
        <translation>%1=&quot;%2&quot; ist keine Zeitangabe.</translation>
    </message>
    <message id="41205">
        <source>the group type &quot;%1&quot; is neither video nor audio.</source>
        <translation>der Gruppentyp &quot;%1&quot; ist weder Video noch Audio.</translation>
    </message>
    <message id="41206">
        <source>%1=&quot;%2&quot; is not a valid value.</source>
        <translation>%1=&quot;%2&quot; ist kein gültiger Wert.</translation>
    </message>
    <message id="41207">
        <source>the clip names no source file.</source>
        <translation>der Clip nennt keine Quelldatei.</translation>
    </message>
    <message id="41208">
        <source>&lt;%1&gt; ends before it starts.</source>
        <translation>&lt;%1&gt; endet, bevor es beginnt.</translation>
    </message>
    <message id="41209">
        <source>the composites are nested too deeply.</source>
        <translation>die Kompositionen sind zu tief verschachtelt.</translation>
    </message>
    <message id="41210">
        <source>The timeline file is larger than %1 MB.</source>
        <translation>Die Zeitleistendatei ist größer als %1 MB.</translation>
    </message>
    <message id="41211">
        <source>The timeline file %1 cannot be opened.</source>
        <translation>Die Zeitleistendatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message id="500">
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message id="501">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="502">
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message id="503">
        <source>Begin</source>
        <translation>Anfang</translation>
    </message>
    <message id="504">
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message id="505">
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="506">
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message id="507">
        <source>Step Back</source>
        <translation>Einzelbild zurück</translation>
    </message>
    <message id="508">
        <source>Step Forward</source>
        <translation>Einzelbild vorwärts</translation>
    </message>
    <message id="509">
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message id="510">
        <source>Reload File</source>
        <translation>Datei neu laden</translation>
    </message>
    <message id="511">
        <source>Deinterlace</source>
        <translation>Halbbilder trennen</translation>
    </message>
    <message id="512">
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message id="513">
        <source>Two Video Windows</source>
        <translation>Zwei Videofenster</translation>
    </message>
    <message id="514">
        <source>Synchronise Videos</source>
        <translation>Videos synchronisieren</translation>
    </message>
    <message id="515">
        <source>Continuous Play</source>
        <translation>Endloswiedergabe</translation>
    </message>
    <message id="516">
        <source>Mark Begin</source>
        <translation>Anfang markieren</translation>
    </message>
    <message id="517">
        <source>Mark End</source>
        <translation>Ende markieren</translation>
    </message>
    <message id="518">
        <source>Info about Brantlow</source>
        <translation>Info über Brantlow</translation>
    </message>
    <message id="34145">
        <source>Play the video at its normal rate
Play Rate Normal</source>
        <translation>Das Video mit normaler Geschwindigkeit abspielen
Normale Geschwindigkeit</translation>
    </message>
    <message id="34146">
        <source>Play the video at a rate of 50%
Play Rate 50%</source>
        <translation>Das Video mit 50% der Geschwindigkeit abspielen
Geschwindigkeit 50%</translation>
    </message>
    <message id="34147">
        <source>Play the video at a rate of 200%
Play Rate 200%</source>
        <translation>Das Video mit 200% der Geschwindigkeit abspielen
Geschwindigkeit 200%</translation>
    </message>
    <message id="34148">
        <source>Play the video at a rate of 33%
Play Rate 33%</source>
        <translation>Das Video mit 33% der Geschwindigkeit abspielen
Geschwindigkeit 33%</translation>
    </message>
    <message id="34151">
        <source>Play the video at a rate of 120%
Play Rate 120%</source>
        <translation>Das Video mit 120% der Geschwindigkeit abspielen
Geschwindigkeit 120%</translation>
    </message>
    <message id="34152">
        <source>Play the video at a rate of 150%
Play Rate 150%</source>
        <translation>Das Video mit 150% der Geschwindigkeit abspielen
Geschwindigkeit 150%</translation>
    </message>
    <message id="34153">
        <source>Play the video at a rate of 25%
Play Rate 25%</source>
        <translation>Das Video mit 25% der Geschwindigkeit abspielen
Geschwindigkeit 25%</translation>
    </message>
    <message id="34154">
        <source>Play the video at a rate of 10%
Play Rate 10%</source>
        <translation>Das Video mit 10% der Geschwindigkeit abspielen
Geschwindigkeit 10%</translation>
    </message>
    <message id="34155">
        <source>Play the video at a rate of 66%
Play Rate 66%</source>
        <translation>Das Video mit 66% der Geschwindigkeit abspielen
Geschwindigkeit 66%</translation>
    </message>
    <message id="34156">
        <source>Play the video at a rate of 75%
Play Rate 75%</source>
        <translation>Das Video mit 75% der Geschwindigkeit abspielen
Geschwindigkeit 75%</translation>
    </message>
    <message id="34157">
        <source>Play the video at a rate of 90%
Play Rate 90%</source>
        <translation>Das Video mit 90% der Geschwindigkeit abspielen
Geschwindigkeit 90%</translation>
    </message>
    <message id="34159">
        <source>Play the video at a rate of 3%
Play Rate 3%</source>
        <translation>Das Video mit 3% der Geschwindigkeit abspielen
Geschwindigkeit 3%</translation>
    </message>
    <message id="41220">
        <source>The saved graph is damaged: %1</source>
        <translation>Der gespeicherte Graph ist beschädigt: %1</translation>
    </message>
    <message id="41221">
        <source>version %1 is not known.</source>
        <translation>Version %1 ist unbekannt.</translation>
    </message>
    <message id="41222">
        <source>&quot;%1&quot; is missing at character %2.</source>
        <translation>&quot;%1&quot; fehlt an Zeichen %2.</translation>
    </message>
    <message id="41223">
        <source>a number is missing at character %1.</source>
        <translation>an Zeichen %1 fehlt eine Zahl.</translation>
    </message>
    <message id="41224">
        <source>a quoted name at character %1 is not closed.</source>
        <translation>ein Name in Anführungszeichen an Zeichen %1 ist nicht abgeschlossen.</translation>
    </message>
    <message id="41225">
        <source>&quot;%1&quot; is not a class identity.</source>
        <translation>&quot;%1&quot; ist keine Klassenkennung.</translation>
    </message>
    <message id="41226">
        <source>a block of %1 bytes runs past the end of the stream.</source>
        <translation>ein Block von %1 Bytes reicht über das Ende des Datenstroms hinaus.</translation>
    </message>
    <message id="41227">
        <source>a connection names filter %1, which the graph does not hold.</source>
        <translation>eine Verbindung nennt den Filter %1, den der Graph nicht enthält.</translation>
    </message>
    <message id="41228">
        <source>the graph holds more filters or connections than a player uses.</source>
        <translation>der Graph enthält mehr Filter oder Verbindungen, als ein Player verwendet.</translation>
    </message>
    <message id="41229">
        <source>filter %1 is listed twice.</source>
        <translation>Filter %1 ist doppelt aufgeführt.</translation>
    </message>
    <message id="41212">
        <source>The source file %1 of the timeline cannot be found.</source>
        <translation>Die Quelldatei %1 der Zeitleiste ist nicht zu finden.</translation>
    </message>
    <message id="41213">
        <source>The source file %1 of the timeline cannot be played: %2</source>
        <translation>Die Quelldatei %1 der Zeitleiste kann nicht abgespielt werden: %2</translation>
    </message>
    <message id="41214">
        <source>The timeline holds no clip to play.</source>
        <translation>Die Zeitleiste enthält keinen abspielbaren Clip.</translation>
    </message>
    <message id="41215">
        <source>the timeline holds more than %1 tracks.</source>
        <translation>die Zeitleiste enthält mehr als %1 Spuren.</translation>
    </message>
    <message id="41216">
        <source>the timeline holds more than %1 clips.</source>
        <translation>die Zeitleiste enthält mehr als %1 Clips.</translation>
    </message>
    <message id="41217">
        <source>it holds no frames.</source>
        <translation>sie enthält keine Bilder.</translation>
    </message>
    <message id="41230">
        <source>The saved graph %1 cannot be opened.</source>
        <translation>Der gespeicherte Graph %1 kann nicht geöffnet werden.</translation>
    </message>
    <message id="41231">
        <source>%1 is not a saved filter graph.</source>
        <translation>%1 ist kein gespeicherter Filtergraph.</translation>
    </message>
    <message id="41232">
        <source>%1 holds no filter graph.</source>
        <translation>%1 enthält keinen Filtergraphen.</translation>
    </message>
    <message id="41233">
        <source>The saved graph names no source file.</source>
        <translation>Der gespeicherte Graph nennt keine Quelldatei.</translation>
    </message>
    <message id="41234">
        <source>The source file %1 of the saved graph cannot be found.</source>
        <translation>Die Quelldatei %1 des gespeicherten Graphen ist nicht zu finden.</translation>
    </message>
    <message id="41235">
        <source>The filter graph in %1 is larger than any a player saves.</source>
        <translation>Der Filtergraph in %1 ist größer als jeder, den ein Player speichert.</translation>
    </message>
    <message id="33000">
        <source>Inf&amp;o about %1...	F1</source>
        <translation>Inf&amp;o über %1...	F1</translation>
    </message>
    <message id="33001">
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message id="40000">
        <source>Could not find the DirectX setup files.
Missing in the media runtime GStreamer: %1. Install the Debian packages as administrator: apt install %2</source>
        <translation>Die DirectX-Setup-Dateien wurden nicht gefunden.
In der Medienlaufzeit GStreamer fehlt: %1. Installieren Sie die Debian-Pakete als Administrator: apt install %2</translation>
    </message>
    <message id="40001">
        <source>You have no privileges for the installation. Please log in as administrator and try again.</source>
        <translation>Sie haben keine Berechtigung für die Installation. Bitte melden Sie sich als Administrator an und versuchen Sie es erneut.</translation>
    </message>
    <message id="40002">
        <source>The DirectX update has been installed.</source>
        <translation>Das DirectX-Update wurde installiert.</translation>
    </message>
    <message id="40003">
        <source>You have an older version of DirectX installed.
You need the version: </source>
        <translation>Sie haben eine ältere Version von DirectX installiert.
Sie benötigen die Version: </translation>
    </message>
    <message id="40004">
        <source>The installation failed.
Please contact your distributor.</source>
        <translation>Die Installation ist fehlgeschlagen.
Bitte wenden Sie sich an Ihren Händler.</translation>
    </message>
    <message id="40006">
        <source>Your version of Microsoft Windows does not support DirectX.</source>
        <translation>Ihre Version von Microsoft Windows unterstützt DirectX nicht.</translation>
    </message>
    <message id="40007">
        <source>Could not find the working directory.</source>
        <translation>Das Arbeitsverzeichnis wurde nicht gefunden.</translation>
    </message>
    <message id="40008">
        <source>Insufficient disk space for installing DirectX
Please free some disk space and try again.</source>
        <translation>Nicht genügend Speicherplatz für die Installation von DirectX
Bitte geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message id="40009">
        <source>Please re-start your computer.</source>
        <translation>Bitte starten Sie Ihren Computer neu.</translation>
    </message>
</context>
</TS>
