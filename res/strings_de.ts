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
    <message id="57344">
        <source>Brantlow</source>
        <translation>Brantlow</translation>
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
</context>
</TS>
